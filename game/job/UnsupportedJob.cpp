/*
 * Lays out two fixed texts once, then only toggles and draws them. Initialize builds both from one
 * shared format, Update flips the flag that Render reads for the prompt, and a touch exits through
 * the shell. Without the asset dictionary or the font both texts stay null, so Render only clears
 * the target, while a touch can still exit.
 */
#include "game/job/UnsupportedJob.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/FontSet.h"
#include "engine/graphics/text/ScreenText.h"
#include "engine/application/playbook/PlaybookApplication.h"
#include "game/services/Shell.h"

namespace KrellixAI {

UnsupportedJob::UnsupportedJob(Shell* shell) : shell(shell) {}
UnsupportedJob::~UnsupportedJob() = default;

void UnsupportedJob::Initialize() {
    if (!Vorn::g_assetDict)
        return;
    Vorn::g_assetDict->LoadAtlas("atlas-menu.xml@linear");
    font = Vorn::g_assetDict->Get<Vorn::FontEx>("gfx/font/font_big.xml@linear");
    fontSet = new Vorn::Text::FontSet();
    fontSet->AddFont("default", font);
    format.align = Vorn::Text::Format::ALIGN_CENTER;
    format.valign = Vorn::Text::Format::VALIGN_CENTER;
    // White on the black screen: a format's own colour is black, which would hide the notice.
    format.color = Vorn::Color{255, 255, 255, 255};
    format.flags |= Vorn::Text::Format::FLAG_ALIGN | Vorn::Text::Format::FLAG_VALIGN | Vorn::Text::Format::FLAG_COLOR |
                    Vorn::Text::Format::FLAG_FONT_NAME;
    format.fontSet = fontSet;
    // Must match the name the font was added under in the set above.
    format.fontName = "default";
    if (!font)
        return;
    Vorn::Surface* screen = DisplaySurface();
    // The box takes 85% of the width and Render starts it at 7.5%, so the margins are equal: a 320
    // pixel screen gives a box of 272 at x = 24.
    int box[2] = {int(float(screen ? screen->width : 0) * 0.85f), 0};
    message = new Vorn::ScreenText(format, Vorn::WideString(std::wstring(L"Your device is not supported.")), box);
    prompt = new Vorn::ScreenText(format, Vorn::WideString(std::wstring(L"Tap the screen to exit...")), box);
}

Vorn::Surface* UnsupportedJob::DisplaySurface() const {
    Vorn::PlaybookApplication* app = shell ? shell->GetEngineApplication() : nullptr;
    return app && app->GetDisplay() ? app->GetDisplay()->GetSurface() : nullptr;
}

void UnsupportedJob::Update(float dt) {
    blinkTimer += dt;
    // At most one flip per call, and the excess time is dropped: a 2 s frame while hidden shows
    // the prompt once and restarts the count.
    if ((!promptShown && blinkTimer > kHiddenSeconds) || (promptShown && blinkTimer > kShownSeconds)) {
        promptShown = !promptShown;
        blinkTimer = 0;
    }
}

void UnsupportedJob::OnTouchDown(int, int, int) {
    if (Vorn::PlaybookApplication* app = shell ? shell->GetEngineApplication() : nullptr)
        app->Exit();
}

void UnsupportedJob::Render(Vorn::Surface* target) {
    target->Clear(0);
    Vorn::Surface* screen = DisplaySurface();
    // Without a display the target's own size places the texts.
    int w = screen ? screen->width : target->width;
    int h = screen ? screen->height : target->height;
    if (message && message->list && font)
        message->Render(target, int(float(w) * 0.075f), int(float(h - 2 * font->GetHeight()) * 0.5f), message->list);
    if (promptShown && prompt && prompt->list)
        prompt->Render(target, int(float(w) * 0.075f), h - prompt->height, prompt->list);
}

} // namespace KrellixAI
