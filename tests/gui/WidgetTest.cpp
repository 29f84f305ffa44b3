// The widgets from layout fixtures and from Lua: sprites, transformed sprites, images, rectangles, colour texts,
// text boxes and text lines, with the checks the scripts rely on (frame indices, block indices, text line
// representations, layout defaults, the version marker).

#include "tests/gui/WidgetTestSupport.h"

#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/system/Registry.h"
#include "gui/ColorText.h"
#include "gui/Image.h"
#include "gui/Rectangle.h"
#include "gui/Sprite.h"
#include "gui/TextBox.h"
#include "gui/TextLine.h"
#include "gui/TransformedSprite.h"

#include <cmath>

using namespace VornTest;

namespace {

// Runs each widget twice over: a small layout file sets its starting state, then Lua calls change
// it while the test reads the same C++ object's fields. SetUp writes the two images and the font
// those layouts name, so they exist before a build asks for them. Graphics are reached as the root
// of a control's current representation, mostly through the Widget helper. Tests that build
// several widgets in a loop replace the screen between rounds, since the helper reuses one control
// name and the same two file names.
class WidgetTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        files->Png("pic.png", 64, 32);
        files->Png("other.png", 20, 10);
        WriteTestFont(*files);
    }
    // Drops the global registry that the text box test installs, so its version string can't reach
    // a later test that expects the key to be absent. It is cleared before the base fixture tears
    // down.
    void TearDown() override {
        Vorn::g_registry = nullptr;
        GuiFixture::TearDown();
    }
    // Builds a control "w" whose default look is the given graphic item; returns its root graphic.
    template <class T>
    T* Widget(const std::string& graphicItem) {
        // The look has to be on disk before Insert, because the build reads it. Its representation
        // element gives no type, so it becomes the "default" one and is current straight away.
        files->Write("look.xml", "<r>" + graphicItem + "</r>");
        std::string error = Insert("w.xml", "<l><item name='w'><r file='look.xml'/></item></l>");
        EXPECT_EQ(error, "");
        Mivo::Control* w = Find("w");
        if (!w || !w->GetCurrentRepresentation())
            return nullptr;
        // A root graphic of another class gives null here, just like a missing control or look, so
        // the callers' ASSERT_NE covers a wrong type as well as a failed build.
        return dynamic_cast<T*>(w->GetCurrentRepresentation()->item);
    }
};

} // namespace

TEST_F(WidgetTest, SpriteFromLayoutAndLua) {
    // "maybe" is not a truth value, so the scale element has to leave stretch at false.
    Mivo::Sprite* s = Widget<Mivo::Sprite>("<item type='Sprite'><file>pic.png</file><scale>maybe</scale></item>");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSize(), (Vorn::Rect{0, 0, 64, 32}));
    // The size already follows the image, while the bounds are still empty at this point.
    EXPECT_EQ(s->GetBounds(), (Vorn::Rect{}));
    EXPECT_EQ(s->GetType(), 4);
    EXPECT_FALSE(s->stretch);
    // Without an explicit clip the drawn part starts as the whole image.
    EXPECT_EQ(s->clipRect, (Vorn::Rect{0, 0, 64, 32}));
    // Graphics come to Lua through their name; give the root one.
    s->node->name = "pic";
    // Fractions are cut off, not rounded: 1.9, 2.9, 3.9, 4.9 become 1, 2, 3, 4.
    ASSERT_EQ(RunLua(screen, "s = screen:GetControl('w'):GetControl('pic') s:SetClipRect(1.9, 2.9, 3.9, 4.9)"), "");
    EXPECT_EQ(s->clipRect, (Vorn::Rect{1, 2, 3, 4}));
    EXPECT_TRUE(s->clipSet);
    // A negative value tells truncation from rounding down: -1.5 has to give -1, where a floor
    // would give -2.
    ASSERT_EQ(RunLua(screen, "s:SetClipRect(-1.5, 0, 1, 1)"), "");
    EXPECT_EQ(s->clipRect.x, -1);
    // A new image: its whole clip rectangle becomes the drawn part, the flag stays.
    ASSERT_EQ(RunLua(screen, "s:SetImage('other.png')"), "");
    EXPECT_EQ(s->clipRect, (Vorn::Rect{0, 0, 20, 10}));
    EXPECT_TRUE(s->clipSet);
    // A still image has no frames: any index is ignored, a negative one too.
    EXPECT_EQ(RunLua(screen, "s:SetFrame(-3) s:SetFrame(5)"), "");
    // A wrong argument type is a script error, unlike an index that is merely out of range, which
    // passes silently.
    EXPECT_NE(RunLua(screen, "s:SetFrame('x')"), "");
    // An unknown name leaves the sprite without an image: nothing drawn, size 0.
    ASSERT_EQ(RunLua(screen, "s:SetImage('missing.png')"), "");
    EXPECT_EQ(s->GetSize(), (Vorn::Rect{}));
    // Nothing is compared afterwards: the check is that updating a sprite without an image gets
    // through.
    s->Update(0.1f);
}

TEST_F(WidgetTest, SpriteWithoutFileHasNoImage) {
    // The missing file must not stop the item's other values from being read, hence the x.
    Mivo::Sprite* s = Widget<Mivo::Sprite>("<item type='Sprite'><x>3</x></item>");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->image);
    EXPECT_EQ(s->GetSize(), (Vorn::Rect{}));
    EXPECT_EQ(s->x, 3.0f);
}

TEST_F(WidgetTest, TransformedSpriteScalesAngleAndPivot) {
    // A plain scale overrides both axis factors even though it is written after them: 2 and 3 end
    // as 0.5 and 0.5. Without it the axes stay separate, and with no values at all both are 1.
    struct Case {
        const char* values;
        float sx, sy;
    } cases[] = {
        {"<xscale>2</xscale><yscale>3</yscale><scale>0.5</scale>", 0.5f, 0.5f},
        {"<xscale>2</xscale><yscale>3</yscale>", 2, 3},
        {"", 1, 1},
    };
    for (const Case& c : cases) {
        // A new screen per case leaves a single control called "w", so Find can't return the
        // widget of the case before.
        screen = new Mivo::Screen();
        auto* t = Widget<Mivo::TransformedSprite>(std::string("<item type='TransformedSprite'><file>pic.png</file>") +
                                                  c.values + "</item>");
        ASSERT_NE(t, nullptr) << c.values;
        EXPECT_EQ(t->xScale, c.sx) << c.values;
        EXPECT_EQ(t->yScale, c.sy) << c.values;
    }
    screen = new Mivo::Screen();
    // Angle and pivot accept expressions: 0.25 * 2 gives 0.5, and 8 + 1 gives a pivot y of 9.
    auto* t = Widget<Mivo::TransformedSprite>("<item type='TransformedSprite' name='dial'><file>pic.png</file>"
                                              "<angle>0.25 * 2</angle><pivot><x>16</x><y>8 + 1</y></pivot></item>");
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->angle, 0.5f);
    EXPECT_EQ(t->pivot, Vector<float>(16, 9));
    EXPECT_EQ(t->GetType(), 6);
    // One argument sets both axes, and GetScale still returns two values.
    ASSERT_EQ(RunLua(screen, "d = screen:GetControl('w'):GetControl('dial') d:SetScale(2)"), "");
    EXPECT_EQ(EvalLua(screen, "table.concat({d:GetScale()}, ',')"), "2,2");
    ASSERT_EQ(RunLua(screen, "d:SetScale(2, 3)"), "");
    EXPECT_EQ(EvalLua(screen, "table.concat({d:GetScale()}, ',')"), "2,3");
    // Lua converts numeric strings where a number is wanted, so '4' counts as 4.
    ASSERT_EQ(RunLua(screen, "d:SetScale(2, '4')"), "");
    EXPECT_EQ(EvalLua(screen, "table.concat({d:GetScale()}, ',')"), "2,4");
    ASSERT_EQ(RunLua(screen, "d:SetPivot(16, 8) d:SetAngle(1)"), "");
    EXPECT_EQ(EvalLua(screen, "table.concat({d:GetPivot()}, ',')"), "16,8");
    EXPECT_EQ(EvalLua(screen, "d:GetAngle()"), "1");
    EXPECT_EQ(EvalLua(screen, "table.concat({d:GetSize()}, ',')"), "64,32");
    // A failing argument changes nothing.
    EXPECT_NE(RunLua(screen, "d:SetPivot(1)"), "");
    // The pivot must still be 16,8. Storing the first argument before finding the second one
    // missing would leave 1,8.
    EXPECT_EQ(t->pivot, Vector<float>(16, 8));
}

TEST_F(WidgetTest, ImageAndRectangleFromLayoutAndLua) {
    // Written by hand instead of through Widget because the look holds two graphics, an image
    // nested in a rectangle, and both need names for Lua to find them.
    files->Write("look.xml", "<r><item type='Rectangle' name='bar'><c>"
                             "<item type='Image' name='icon'><center>true</center></item></c></item></r>");
    ASSERT_EQ(Insert("w.xml", "<l><item name='w'><r file='look.xml'/></item></l>"), "");
    auto* bar = static_cast<Mivo::Rectangle*>(Find("w")->GetCurrentRepresentation()->item);
    // Defaults of a rectangle the layout says nothing about.
    EXPECT_EQ(bar->width, 0);
    EXPECT_EQ(bar->height, 0);
    EXPECT_FALSE(bar->filled);
    EXPECT_EQ(bar->color, (Vorn::Color{0, 0, 0, 255}));
    // Both values are truncated toward zero, 12.9 to 12 and -3.7 to -3. The negative height is
    // kept, not raised to 0.
    ASSERT_EQ(RunLua(screen, "w = screen:GetControl('w') b = w:GetControl('bar') b:SetWidth(12.9) b:SetHeight(-3.7)"),
              "");
    EXPECT_EQ(bar->width, 12);
    EXPECT_EQ(bar->height, -3);
    auto* icon = static_cast<Mivo::Image*>(Find("w")->GetCurrentRepresentation()->children[0]->item);
    EXPECT_TRUE(icon->center);
    // The layout names no file for the icon, so its size is empty until SetImage supplies one.
    EXPECT_EQ(icon->GetSize(), (Vorn::Rect{}));
    ASSERT_EQ(RunLua(screen, "w:GetControl('icon'):SetImage('other.png')"), "");
    EXPECT_EQ(icon->GetSize(), (Vorn::Rect{0, 0, 20, 10}));
    EXPECT_EQ(icon->GetType(), 1);
    EXPECT_EQ(bar->GetType(), 5);
}

TEST_F(WidgetTest, ColorTextReadsItsValuesExactly) {
    // The two alignments number their values differently: "center" is 2 for align but 1 for
    // valign, "right" is 1 and "bottom" is 2. Words must match exactly, so "Center" and "middle"
    // fall back to 0, and for the shadow neither "1" nor "yes" counts as true.
    struct Case {
        const char* values;
        int align, valign;
        bool shadow;
    } cases[] = {
        {"<align>right</align><valign>bottom</valign><shadow>true</shadow>", 1, 2, true},
        {"<align>center</align><valign>center</valign><shadow>1</shadow>", 2, 1, false},
        {"<align>Center</align><valign>middle</valign><shadow>yes</shadow>", 0, 0, false},
        {"", 0, 0, false},
    };
    for (const Case& c : cases) {
        screen = new Mivo::Screen();
        auto* t = Widget<Mivo::ColorText>(std::string("<item type='ColorText'><font>font.xml</font>"
                                                      "<width>100</width><text>HELLO</text>") + c.values + "</item>");
        ASSERT_NE(t, nullptr) << c.values;
        EXPECT_EQ(t->align, c.align) << c.values;
        EXPECT_EQ(t->valign, c.valign) << c.values;
        EXPECT_EQ(t->shadow, c.shadow) << c.values;
        // No dictionary: the identifier is the text; the natural width is the plain layout's, 5 glyphs of 6.
        EXPECT_EQ(Vorn::NarrowString(t->text), "HELLO");
        EXPECT_EQ(t->naturalWidth, 30);
        ASSERT_TRUE(t->screenText);
        // The reported width is the one from the layout, 100, not the natural 30 of the text.
        EXPECT_EQ(t->GetSize().w, 100);
        EXPECT_EQ(t->GetSize().h, 9);   // no "height": as high as the text
        EXPECT_EQ(t->GetType(), 3);
    }
    // A text graphic has no Lua class.
    Find("w")->GetCurrentRepresentation()->name = "label";
    EXPECT_EQ(EvalLua(screen, "screen:GetControl('w'):GetControl('label')"), "nil");
}

TEST_F(WidgetTest, TextBoxBlocksAndLuaMethods) {
    // The registry has to hold the version before the layout is inserted, because the marker block
    // is already replaced when the build returns.
    Vorn::g_registry = new Vorn::Registry;
    ASSERT_TRUE(Vorn::g_registry->SetString("/application/version", "1.2.3"));
    ASSERT_EQ(Insert("l.xml", "<l><item type='TextBox' name='box'><x>5</x><width>60</width><height>20</height>"
                              "<font>font.xml</font><shadow>false</shadow><align>center</align>"
                              "<color><r>255</r><g>0</g><b>0</b><a>300</a></color>"
                              "<text-blocks><text>FIRST BLOCK OF TEXT</text><text/><text>@@MAGIC_VERSION@@</text>"
                              "</text-blocks></item></l>"), "");
    auto* box = dynamic_cast<Mivo::TextBox*>(Find("box"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->blocks.size(), 3u);
    // An empty text element becomes a single space and still takes up a line of its own in the
    // height below.
    EXPECT_EQ(box->blocks[1].id, " ");
    EXPECT_EQ(box->blocks[2].id, "1.2.3");
    EXPECT_TRUE(box->shadow);    // presence counts
    EXPECT_TRUE(box->clip);      // always
    EXPECT_EQ(box->format.align, 2);
    // Layout colours are limited to the byte range, so an alpha of 300 ends as 255.
    EXPECT_EQ(box->format.color, (Vorn::Color{255, 0, 0, 255}));
    // 10 glyphs a line: "FIRST " / "BLOCK OF " / "TEXT", then one line each.
    EXPECT_EQ(box->textHeight, 45);
    // The bounds use the box's own height of 20, although its text is 45 high.
    EXPECT_EQ(box->GetBounds(), (Vorn::Rect{5, 0, 60, 20}));

    ASSERT_EQ(RunLua(screen, "b = screen:GetControl('box')"), "");
    EXPECT_EQ(EvalLua(screen, "b:GetHeight()"), "20");
    EXPECT_EQ(EvalLua(screen, "b:GetTextHeight()"), "45");
    // Lua counts blocks from 1, so 2 means blocks[1]. At 10 glyphs a line the new text breaks into
    // "A MUCH ", "LONGER ", "SECOND " and "BLOCK": four lines of 9, or 36.
    ASSERT_EQ(RunLua(screen, "b:SetText(2, 'A MUCH LONGER SECOND BLOCK')"), "");
    EXPECT_EQ(EvalLua(screen, "b:GetTextHeight()"), "45");   // until the next refresh
    EXPECT_EQ(box->blocks[1].screenText->height, 36);
    // Indices outside 1..3 are ignored.
    EXPECT_EQ(RunLua(screen, "b:SetText(0, 'x') b:SetText(4, 'x') b:SetText(-1, 'x')"), "");
    EXPECT_EQ(box->blocks.size(), 3u);
    // A negative width becomes 0 instead of wrapping round to a huge unsigned value.
    ASSERT_EQ(RunLua(screen, "b:SetWidth(-5)"), "");
    EXPECT_EQ(box->width, 0u);
    // SetPosition moves the text inside the box, not the control, and cuts -1.5 to -1.
    ASSERT_EQ(RunLua(screen, "b:SetSize(120, 30) b:SetPosition(-1.5)"), "");
    EXPECT_EQ(box->width, 120u);
    EXPECT_EQ(EvalLua(screen, "b:GetTextPosition()"), "-1");
    EXPECT_EQ(EvalLua(screen, "b:GetX()"), "5");   // the control's own position is untouched
    // 120 pixels hold 20 glyphs: the first block has 19 and fits on one line, the second has 26
    // and needs two. The total is fresh again after SetSize, unlike after SetText above.
    EXPECT_EQ(box->textHeight, 9 + 18 + 9);   // at 120 pixels only the second block takes two lines
}

TEST_F(WidgetTest, VersionMarkerWithoutTheKeyIsEmpty) {
    // No version string is set in this test. The marker must then vanish entirely: neither its own
    // text nor the single space that an empty text element gets.
    ASSERT_EQ(Insert("l.xml", "<l><item type='TextBox' name='box'><width>60</width><height>20</height>"
                              "<font>font.xml</font><text-blocks><text>@@MAGIC_VERSION@@</text></text-blocks>"
                              "</item></l>"), "");
    auto* box = dynamic_cast<Mivo::TextBox*>(Find("box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->blocks[0].id, "");
}

TEST_F(WidgetTest, TextLineDrivesTheColourTextsOfItsLooks) {
    // The looks differ in width and colour, so the checks below can tell which calls reach both of
    // them and which reach just the current one.
    files->Write("plain.xml", "<r><item type='ColorText'><font>font.xml</font><width>80</width></item></r>");
    files->Write("hot.xml", "<r><item type='ColorText'><font>font.xml</font><width>50</width><color><r>9</r></color>"
                            "</item></r>");
    files->Write("sprite.xml", "<r><item type='Sprite'><file>pic.png</file></item></r>");
    ConsoleCapture console;
    ASSERT_EQ(Insert("l.xml", "<l><item type='TextLine' name='label'><text>PLAY</text>"
                              "<r file='plain.xml'/><r type='hot' file='hot.xml'/><r type='pic' file='sprite.xml'/>"
                              "</item></l>"), "");
    auto* line = dynamic_cast<Mivo::TextLine*>(Find("label"));
    ASSERT_NE(line, nullptr);
    // The sprite look is refused: it would be written to as a colour text.
    EXPECT_EQ(line->GetRepresentations().size(), 2u);
    EXPECT_TRUE(console.Contains("is not a ColorText"));
    // The cast needs no check because the look that isn't a ColorText was refused during the
    // build. at() throws if a look is missing.
    auto text = [&](const char* look) {
        return static_cast<Mivo::ColorText*>(line->GetRepresentations().at(look)->item);
    };
    EXPECT_EQ(Vorn::NarrowString(text("default")->text), "PLAY");
    EXPECT_EQ(Vorn::NarrowString(text("hot")->text), "PLAY");

    // The text goes to both looks, while colour and width change the current "default" look and
    // leave "hot" as it was.
    ASSERT_EQ(RunLua(screen, "l = screen:GetControl('label') l:SetText('QUIT') l:SetColor(300, -1, 12.9) "
                             "l:SetTextWidth(33.9)"), "");
    EXPECT_EQ(Vorn::NarrowString(text("hot")->text), "QUIT");
    // Colours from Lua wrap to a byte instead of being limited as in a layout: 300 becomes 300 -
    // 256 = 44, -1 becomes 255, and 12.9 is cut to 12.
    EXPECT_EQ(text("default")->color, (Vorn::Color{44, 255, 12, 255}));
    EXPECT_EQ(text("hot")->color, (Vorn::Color{9, 0, 0, 255}));
    EXPECT_EQ(text("default")->width, 33);
    EXPECT_EQ(text("hot")->width, 50);
    // This measures the text, 4 glyphs of 6 for "QUIT", and not the 33 just set as the width.
    EXPECT_EQ(EvalLua(screen, "l:GetTextWidth()"), "24");

    // An unchanged text does nothing, also after a raw one.
    ASSERT_EQ(RunLua(screen, "l:SetTextRaw('MENU')"), "");
    // Written into the graphic directly, so the line doesn't know of it. If SetText passed the
    // text on again, the marker would be overwritten.
    text("default")->text = Vorn::WideString(Vorn::NarrowString("marker"));
    ASSERT_EQ(RunLua(screen, "l:SetText('MENU')"), "");
    EXPECT_EQ(Vorn::NarrowString(text("default")->text), "marker");
    // The screen's text refresh passes it again as an identifier.
    screen->UpdateTexts();
    // The refresh skips the comparison with the current text, so the marker is replaced. With no
    // dictionary the identifier "MENU" is shown as it stands.
    EXPECT_EQ(Vorn::NarrowString(text("default")->text), "MENU");
    EXPECT_EQ(EvalLua(screen, "l:GetRepresentation()"), "default");
}

TEST_F(WidgetTest, SetFrameChecksTheIndexFromScripts) {
    Mivo::Sprite* s = Widget<Mivo::Sprite>("<item type='Sprite' name='anim'/>");
    ASSERT_NE(s, nullptr);
    // The frames are 8, 12 and 16 pixels wide, so the sprite's size shows which one is current.
    std::vector<Vorn::AnimatedSurface::Frame> frames;
    for (int i = 0; i < 3; ++i) {
        Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(8 + i * 4, 8, Vorn::PF_RGBA8888);
        frames.push_back(Vorn::AnimatedSurface::Frame{new Vorn::Surface(pixels.Get()), 0.1f, 0, 0});
    }
    Vorn::SmartPtr<Vorn::AnimatedSurface> animation = new Vorn::AnimatedSurface(frames, true, nullptr);
    s->image = animation.Get();
    // 2.7 is cut to index 2, the last of the three, whose width is 8 + 2 * 4 = 16.
    ASSERT_EQ(RunLua(screen, "a = screen:GetControl('w'):GetControl('anim') a:SetFrame(2.7)"), "");
    EXPECT_EQ(animation->current, 2);
    EXPECT_EQ(s->GetSize().w, 16);
    // A negative index goes to the first frame, whereas one past the end leaves the current frame
    // alone.
    ASSERT_EQ(RunLua(screen, "a:SetFrame(-3)"), "");
    EXPECT_EQ(animation->current, 0);
    // Past the last frame: ignored.
    ASSERT_EQ(RunLua(screen, "a:SetFrame(1) a:SetFrame(3) a:SetFrame(1e12)"), "");
    EXPECT_EQ(animation->current, 1);
    // The sprite lives on in the screen after this function, so it lets go of the locally made
    // animation first.
    s->image = nullptr;
}
