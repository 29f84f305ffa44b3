// A menu-like screen built from layout, representation and script fixtures, rendered headless on real GLES2
// and compared with a golden PNG: overlapping children (the first drawn on top, so the backdrop comes last), a clipping panel, alpha down the
// tree, a compositing control at half opacity, a relative graphic chain and a stretched backdrop sprite.

#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include "tests/engine/graphics/GraphicsTest.h"

#include "engine/graphics/pixeldata/PixelFormat.h"

#include <cmath>

#include "gui/TextLine.h"

using namespace VornTest;

namespace {

// Renders whole menus into a 160 x 120 surface and compares the pixels with stored images. Each
// test first writes its images, representations, layout and script, then creates a screen and runs
// menu.lua, which inserts the layout. After that it drives the screen by touch or updates, renders
// it and reads the pixels back. The fixture sets up graphics through its base class and adds the
// asset folder, the dictionary and the screen. A change to a fixture's coordinates, colours or
// text can change the picture, so it has to be matched by the golden image.
class GoldenScreenTest : public GraphicsTest {
protected:
    void SetUp() override {
        // The size is set before the base SetUp so that it is in place when the graphics start. It
        // equals the size of the render targets and golden images below.
        contextWidth = 160;
        contextHeight = 120;
        GraphicsTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so this one has to check
        // and stop by itself. TearDown still runs then, and finds the pointers empty.
        if (IsSkipped())
            return;
        files = std::make_unique<AssetFiles>();
        Vorn::g_assetDict = new Vorn::AssetDict;
    }
    void TearDown() override {
        // The screen goes first, while the dictionary, the files and the graphics context still
        // exist; the base class comes last.
        screen = nullptr;
        Vorn::g_assetDict = nullptr;
        files.reset();
        GraphicsTest::TearDown();
    }

    std::unique_ptr<AssetFiles> files;
    Vorn::SmartPtr<Mivo::Screen> screen;
};

} // namespace

TEST_F(GoldenScreenTest, MenuScreen) {
    // A 24 x 24 disc badge and a 4 x 4 two-tone backdrop tile.
    files->Png("badge.png", 24, 24, 4, [](int x, int y) {
        // Pixels 0 to 23 have their middle at 11.5. The pixel (1, 11) is about 10.5 away and
        // opaque, while (0, 11) is about 11.5 away and transparent.
        float dx = float(x) - 11.5f, dy = float(y) - 11.5f;
        bool in = std::sqrt(dx * dx + dy * dy) < 11.0f;
        // The colours vary by position, so a flipped or shifted badge changes the picture. Red
        // falls to 148 and green rises to 226, both within a byte.
        return Rgba{uint8_t(240 - x * 4), uint8_t(180 + y * 2), 60, uint8_t(in ? 255 : 0)};
    });
    files->Png("backdrop.png", 4, 4, 3, [](int x, int y) {
        return Rgba{uint8_t(20 + y * 10), uint8_t(30), uint8_t(70 + x * 20), 255};
    });
    files->Write("backdrop.xml", "<r><item type='Sprite'><file>backdrop.png</file><scale>true</scale></item></r>");
    // The name h is used by the filled rectangle and its outline, so one override resizes both,
    // while fill changes the inside alone. The badge is 24 high and starts at -2, so it sticks out
    // of the 20-high button at both ends.
    files->Write("button.xml", R"(<r>
      <item type='Rectangle'><width>60</width><height override='h'>20</height><filled>true</filled>
        <color override='fill'><r>40</r><g>120</g><b>200</b><a>255</a></color>
        <c><item type='Rectangle'><x>0</x><y>0</y><relative/><width>60</width><height override='h'>20</height>
             <color><r>255</r><g>255</g><b>255</b><a>255</a></color></item>
           <item type='Sprite'><x>4</x><y>-2</y><relative/><file>badge.png</file></item></c>
      </item></r>)");
    files->Write("block.xml", "<r><item type='Rectangle'><width>40</width><height>40</height><filled>true</filled>"
                              "<color override='c'><r>220</r><g>60</g><b>60</b><a>255</a></color></item></r>");
    // Coordinates may be Lua expressions: W - 70 is 90 with the script's W of 160. The panel
    // covers 8 to 48 both ways, over starts at 28, 28 and under at 38, 18, so both reach beyond it
    // and are cut. In ghost, g2 covers x 20 to 60 and y 5 to 45, which just fits the 60 x 45
    // compositing area.
    files->Write("menu.xml", R"(<menu>
      <item name='play'><x>W - 70</x><y>10</y><t>true</t><r file='button.xml'/>
        <r type='pressed' file='button.xml'><o name='fill'><r>200</r><g>80</g><b>40</b><a>255</a></o></r></item>
      <item name='quit'><x>W - 70</x><y>40</y><alpha>128</alpha><r file='button.xml'><o name='h'>14</o></r></item>
      <item name='panel'><x>8</x><y>8</y><clip/><r file='block.xml'/>
        <c><item name='over'><x>20</x><y>20</y><relative/><r file='block.xml'><o name='c'><r>60</r><g>220</g><b>60</b><a>255</a></o></r></item>
           <item name='under'><x>30</x><y>10</y><relative/><r file='block.xml'><o name='c'><r>60</r><g>60</g><b>220</b><a>255</a></o></r></item></c></item>
      <item name='ghost'><x>60</x><y>70</y><alpha>128</alpha><compositing><width>60</width><height>45</height></compositing>
        <c><item name='g1'><x>0</x><y>0</y><relative/><r file='block.xml'/></item>
           <item name='g2'><x>20</x><y>5</y><relative/><r file='block.xml'><o name='c'><r>240</r><g>240</g><b>60</b><a>255</a></o></r></item></c></item>
      <item name='backdrop'><r file='backdrop.xml'/></item>
    </menu>)");
    // W must be set before the layout is inserted, because the layout's expressions use it. The
    // touch handler returns true when it finds a control and nothing otherwise.
    files->Write("menu.lua", "W = 160\n"
                             "screen:GetControl('root'):InsertFromXml('menu.xml')\n"
                             "function Screen:OnTouchDown(x, y, id)\n"
                             "  local c = screen:GetTouchableControl(x, y)\n"
                             "  if c then c:SetRepresentation('pressed') return true end\n"
                             "end\n");
    screen = new Mivo::Screen();
    screen->GetLua()->RunFile("menu.lua");
    // A script or layout that failed to load stops the test here, before the calls that use the
    // controls.
    ASSERT_NE(screen->FindControl("ghost"), nullptr);
    // play covers x 90 to 150 and y 10 to 30, so the point hits it. The touch comes before
    // rendering, so the golden image shows the button in its pressed colour.
    EXPECT_TRUE(screen->OnTouchDown(100, 15, 0));
    EXPECT_STREQ(screen->FindControl("play")->GetRepresentationName(), "pressed");

    Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(160, 120, Vorn::PF_RGBA8888);
    // The surface starts as opaque black, so pixels the screen leaves untouched have a known
    // value.
    target->Clear(Vorn::Color{0, 0, 0, 255});
    screen->Update(0.016f);
    screen->Render(target);
    std::vector<uint8_t> pixels = ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), 160, 120);
    ExpectGolden("menu_screen", pixels, 160, 120);
    // Clipping and compositing narrow the drawing area on the way; afterwards the target's clip
    // must be the full surface again.
    EXPECT_EQ(target->clip, (Vorn::Rect{0, 0, 160, 120}));
}

// Every widget on one menu page: a backdrop sprite cut by a clip rectangle, an image centred on its position, a
// sprite and a transformed sprite (turned and scaled about its pivot), coloured texts (aligned, shadowed) in a
// text line's looks, a wrapped and scrolled text box with a coloured frame, and a text line the script scrolls.
TEST_F(GoldenScreenTest, WidgetMenuScreen) {
    // The font must exist before the script runs, because the label and the text box name
    // font.xml.
    WriteTestFont(*files);
    files->Png("badge.png", 24, 24, 4, [](int x, int y) {
        float dx = float(x) - 11.5f, dy = float(y) - 11.5f;
        bool in = std::sqrt(dx * dx + dy * dy) < 11.0f;
        return Rgba{uint8_t(240 - x * 4), uint8_t(180 + y * 2), 60, uint8_t(in ? 255 : 0)};
    });
    files->Png("arrow.png", 32, 12, 4, [](int x, int y) {
        bool on = (y >= 4 && y < 8) || (x >= 22 && std::abs(y - 6) < 32 - x - 20);
        return Rgba{250, uint8_t(100 + x * 4), 40, uint8_t(on ? 255 : 0)};
    });
    files->Png("stripes.png", 16, 16, 3, [](int x, int y) {
        // The sum x + y makes diagonal stripes four pixels wide: sums 0 to 3 take the lighter
        // colour, 4 to 7 the darker one, and so on.
        return ((x + y) / 4) % 2 ? Rgba{30, 40, 80, 255} : Rgba{40, 55, 100, 255};
    });
    files->Write("page.xml", R"(<r><item type='Sprite' name='tiles'><file>stripes.png</file><scale>true</scale></item></r>)");
    files->Write("deco.xml", R"(<r><item type='Sprite'><file>badge.png</file>
        <c><item type='Image' name='icon'><x>140</x><y>20</y><center>true</center></item>
           <item type='TransformedSprite' name='needle'><x>130</x><y>70</y><file>arrow.png</file><angle>A</angle>
             <scale>1.5</scale><pivot><x>0</x><y>6</y></pivot></item></c></item></r>)");
    // This look serves the title, its hot variant and the ticker; the latter two replace ink and
    // leave the font, width and alignment shared.
    files->Write("label.xml", R"(<r><item type='ColorText'><width>70</width><align>center</align><shadow>true</shadow>
        <font>font.xml</font><color override='ink'><r>255</r><g>230</g><b>80</b><a>255</a></color></item></r>)");
    // The empty text between the two paragraphs of story makes a block of its own. page stands
    // last so that it is drawn behind the rest.
    files->Write("menu.xml", R"(<menu>
      <item name='deco'><x>8</x><y>6</y><r file='deco.xml'/></item>
      <item type='TextLine' name='title'><x>40</x><y>10</y><text>MENU</text><r file='label.xml'/>
        <r type='hot' file='label.xml'><o name='ink'><r>90</r><g>255</g><b>120</b><a>255</a></o></r></item>
      <item type='TextBox' name='story'><x>8</x><y>40</y><width>72</width><height>46</height><font>font.xml</font>
        <color><r>200</r><g>220</g><b>255</b><a>255</a></color><shadow/>
        <text-blocks><text>A LONG STORY WRAPPED IN ITS BOX</text><text/><text>THE END</text></text-blocks></item>
      <item type='TextLine' name='ticker'><x>0</x><y>100</y><text>NEWS: SCROLLING TEXT</text><r file='label.xml'><o name='ink'><r>255</r><g>120</g><b>200</b><a>255</a></o></r></item>
      <item name='page'><r file='page.xml'/></item>
    </menu>)");
    // A is set first because deco.xml uses it as the needle's angle, which the script then sets to
    // -0.5. The icon has no file in the layout and gets its image here.
    files->Write("menu.lua", "A = 0.6\n"
                             "screen:GetControl('root'):InsertFromXml('menu.xml')\n"
                             "local deco = screen:GetControl('deco')\n"
                             "deco:GetControl('icon'):SetImage('badge.png')\n"
                             "deco:GetControl('needle'):SetAngle(-0.5)\n"
                             "screen:GetControl('page'):GetControl('tiles'):SetClipRect(0, 0, 8, 8)\n"
                             "screen:GetControl('title'):SetRepresentation('hot')\n"
                             "screen:GetControl('story'):SetTextPosition(4)\n"
                             "function Screen:Update(dt) screen:GetControl('ticker'):ShiftPos(30 * dt, 0) end\n");
    screen = new Mivo::Screen();
    screen->GetLua()->RunFile("menu.lua");
    ASSERT_NE(screen->FindControl("page"), nullptr);
    for (int frame = 0; frame < 10; ++frame)
        screen->Update(0.1f);
    // Each update shifts by 30 * 0.1 = 3, and ten of them give 30. ShiftPos drops fractions, but
    // 0.1f is slightly above 0.1, so no step falls to 2 and the exact comparison holds.
    EXPECT_EQ(screen->FindControl("ticker")->x, 30.0f);

    Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(160, 120, Vorn::PF_RGBA8888);
    target->Clear(Vorn::Color{0, 0, 0, 255});
    screen->Render(target);
    std::vector<uint8_t> pixels = ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), 160, 120);
    ExpectGolden("widget_menu", pixels, 160, 120);
}
