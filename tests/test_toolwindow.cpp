// The tool window built for real (without the render thread): its initial
// state, its menus, and what every control and command hands to the engine.

#include <wx/filedlg.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "core/FileNames.h"
#include "core/Requests.h"
#include "platform/gtkwindow.h"
#include "tests/toolwindow_fixture.h"

using twtest::ToolWindow;

namespace {

// One row per panel slider. The member pointers let a single loop reach each slider and its value
// label on whatever frame the fixture built. value, lo and hi are the position and range the frame
// must start with.
struct SliderStart {
    const char* name;
    // Pointer to a data member of WyrleFrame, applied as frame->*slider. The label pointer below
    // works the same way.
    wxSlider* WyrleFrame::*slider;
    wxStaticText* WyrleFrame::*label;
    int value, lo, hi;
};

// Each row is checked on its own, so the order of rows carries no meaning. Hue, Sat and Lum start
// at 10, 218 and 125. ColourToSliderPositions checks that these are the HSL positions of the
// default swatch colour (244, 78, 21).
const SliderStart kSliders[] = {
    {"Hue", &WyrleFrame::sliderColor, &WyrleFrame::labelColor, 10, 0, 239},
    {"Sat", &WyrleFrame::sliderSaturation, &WyrleFrame::labelSaturation, 218, 0, 240},
    {"Lum", &WyrleFrame::sliderLum, &WyrleFrame::labelLum, 125, 0, 240},
    // Where the engine's set-up puts the opacity, so the slider shows what the brush paints.
    {"Opacity", &WyrleFrame::sliderOpacity, &WyrleFrame::labelOpacity, 40, 1, 100},
    {"Size", &WyrleFrame::sliderSize, &WyrleFrame::labelSize, 100, 1, 300},
    {"Width", &WyrleFrame::sliderWidth, &WyrleFrame::labelWidth, 4, 0, 10},
    {"Step", &WyrleFrame::sliderStep, &WyrleFrame::labelStep, 1, 1, 20},
    {"Soft", &WyrleFrame::sliderSoft, &WyrleFrame::labelSoft, 85, 1, 100},
    {"Speed", &WyrleFrame::sliderSpeed, &WyrleFrame::labelSpeed, 90, 1, 100},
    {"Center", &WyrleFrame::sliderCenter, &WyrleFrame::labelCenter, 20, 0, 100},
    {"Focus", &WyrleFrame::sliderFocus, &WyrleFrame::labelFocus, 25, 0, 100},
    {"Chaos", &WyrleFrame::sliderChaos, &WyrleFrame::labelChaos, 70, 0, 100},
    {"Noise", &WyrleFrame::sliderNoise, &WyrleFrame::labelNoise, 0, 0, 100},
    {"Detail", &WyrleFrame::sliderDetail, &WyrleFrame::labelDetail, 1, 1, 4},
    {"Fade", &WyrleFrame::sliderFade, &WyrleFrame::labelFade, 1, 0, 10},
    {"eraser Size", &WyrleFrame::sliderEraserSize, &WyrleFrame::labelEraserSize, 35, 1, 200},
    {"eraser Opacity", &WyrleFrame::sliderEraserOpacity, &WyrleFrame::labelEraserOpacity, 100, 1, 100},
};

}  // namespace

// --- Construction -----------------------------------------------------------

TEST_F(ToolWindow, StartsWithThePanelsValuesHighlightsAndChecks) {
    // SCOPED_TRACE tags each failure with the slider's name, since the same expectations run for
    // every row. The label must show exactly the decimal start value, e.g. "218" for Sat.
    for (const SliderStart& s : kSliders) {
        SCOPED_TRACE(s.name);
        wxSlider* slider = frame->*s.slider;
        EXPECT_EQ(slider->GetValue(), s.value);
        EXPECT_EQ(slider->GetMin(), s.lo);
        EXPECT_EQ(slider->GetMax(), s.hi);
        EXPECT_EQ(label(frame->*s.label), std::to_string(s.value));
    }
    // Step disabled with Detail enabled is the pairing that goes with Fill switched on. The Fill
    // test flips both by toggling Fill.
    EXPECT_FALSE(frame->sliderStep->IsEnabled());
    EXPECT_TRUE(frame->sliderDetail->IsEnabled());
    // Brush section shown, eraser section hidden.
    EXPECT_TRUE(frame->sliderSize->IsShown());
    EXPECT_TRUE(frame->wyrleButton->IsShown());
    // The eraser section's sliders, its heading and its separator line all start hidden together.
    EXPECT_FALSE(frame->sliderEraserSize->IsShown());
    EXPECT_FALSE(frame->eraserHeading->IsShown());
    EXPECT_FALSE(frame->staticLine4->IsShown());

    // The buttons of the starting choices must be highlighted: solid colour, lighten, brush, wyrle
    // style, fill and smooth. Their alternatives in the next loop must be drawn normal.
    for (wxWindow* w : {static_cast<wxWindow*>(frame->colorButton), static_cast<wxWindow*>(frame->lightenButton),
                        static_cast<wxWindow*>(frame->brushButton), static_cast<wxWindow*>(frame->wyrleButton),
                        static_cast<wxWindow*>(frame->fillButton), static_cast<wxWindow*>(frame->smoothButton)})
        EXPECT_TRUE(highlighted(w)) << w->GetLabel();
    for (wxWindow* w : {static_cast<wxWindow*>(frame->gradientButton), static_cast<wxWindow*>(frame->darkenButton),
                        static_cast<wxWindow*>(frame->eraserButton), static_cast<wxWindow*>(frame->followButton),
                        static_cast<wxWindow*>(frame->ribbonButton), static_cast<wxWindow*>(frame->zoomLabelButton)})
        EXPECT_TRUE(normal(w)) << w->GetLabel();
    // Exact colours of a heading, a value label and the panel background. pictureColour reads the
    // colour painted into a swatch button's bitmap.
    EXPECT_EQ(frame->colorHeading->GetForegroundColour(), wxColour(255, 130, 50));
    EXPECT_EQ(frame->labelSize->GetForegroundColour(), wxColour(240, 240, 240));
    EXPECT_EQ(frame->GetBackgroundColour(), wxColour(104, 100, 96));
    EXPECT_EQ(frame->zoomLabelButton->GetLabel(), "100%");
    EXPECT_EQ(pictureColour(frame->colorSwatch), wxColour(244, 78, 21));
    EXPECT_EQ(pictureColour(frame->bcgSwatch), wxColour(0, 0, 0));
    // The solid swatch is 50×37 and the background swatch is 50×14. In gradient mode the colour
    // swatch becomes 49×50 instead.
    EXPECT_EQ(frame->colorSwatch->GetBitmapLabel().GetSize(), wxSize(50, 37));
    EXPECT_EQ(frame->bcgSwatch->GetBitmapLabel().GetSize(), wxSize(50, 14));

    EXPECT_TRUE(frame->menuLayers->IsChecked());
    EXPECT_FALSE(frame->menuBrushes->IsChecked());
    EXPECT_FALSE(frame->menuBackLayer->IsChecked());
    EXPECT_FALSE(frame->bGradientMode);
    // At the start no tool window is open, the colour dialog latch is clear and no snap move is
    // pending.
    EXPECT_FALSE(frame->bBrushesShown || frame->bGradientShown || frame->bColorDialogLatch || bMove.load());
    for (wxWindow* d : {static_cast<wxWindow*>(frame->newDial), static_cast<wxWindow*>(frame->loadDial),
                        static_cast<wxWindow*>(frame->exportDialog), static_cast<wxWindow*>(frame->settingsDialog),
                        static_cast<wxWindow*>(frame->gradientDialog), static_cast<wxWindow*>(frame->aboutDialog),
                        static_cast<wxWindow*>(frame->saveBrushDialog)})
        EXPECT_FALSE(d->IsShown());
    // The whole frame must fit within 720 pixels of height.
    EXPECT_LE(frame->GetSize().y, 720);
}

// Every name label of the panel shows its whole text in the panel's font,
// whatever font "Arial" resolves to (ctest runs this once more with a font
// set-up that has only DejaVu, which is wider than Arial).
TEST_F(ToolWindow, NameLabelsShowTheirWholeText) {
    // partWidth is a lower bound in pixels that each label's width must keep, whatever the font
    // measures.
    struct Name {
        long id;
        int partWidth;
    };
    const Name names[] = {{WyrleFrame::ID_STATICTEXT1, 35},  {WyrleFrame::ID_STATICTEXT3, 35},  {WyrleFrame::ID_STATICTEXT2, 35},
                          {WyrleFrame::ID_STATICTEXT16, 36}, {WyrleFrame::ID_STATICTEXT4, 33},  {WyrleFrame::ID_STATICTEXT22, 33},
                          {WyrleFrame::ID_STATICTEXT23, 31}, {WyrleFrame::ID_STATICTEXT5, 33},  {WyrleFrame::ID_STATICTEXT21, 33},
                          {WyrleFrame::ID_STATICTEXT6, 33},  {WyrleFrame::ID_STATICTEXT7, 33},  {WyrleFrame::ID_STATICTEXT8, 33},
                          {WyrleFrame::ID_STATICTEXT9, 33},  {WyrleFrame::ID_STATICTEXT11, 33}, {WyrleFrame::ID_STATICTEXT10, 31},
                          {WyrleFrame::ID_STATICTEXT12, 33}, {WyrleFrame::ID_STATICTEXT13, 36}};
    // The eraser section starts hidden. Showing it and laying out again gives its labels real
    // sizes to measure.
    frame->eraserSection->ShowItems(true);
    frame->Layout();
    int wider = 0;
    for (const Name& n : names) {
        wxStaticText* text = wxDynamicCast(frame->FindWindow(n.id), wxStaticText);
        ASSERT_NE(text, nullptr) << n.id;
        const wxString shown = text->GetLabel();
        SCOPED_TRACE(std::string(shown.utf8_str()));
        // Text extent in the label's own font. The label's width must cover both this and
        // partWidth.
        const int need = text->GetTextExtent(shown).x;
        EXPECT_GE(text->GetSize().x, need);
        EXPECT_GE(text->GetSize().x, n.partWidth);
        // Counts the labels whose text is wider than partWidth, i.e. those that only fit because
        // the layout grew to the font.
        wider += need > n.partWidth;
    }
    // The run with the wide fallback font really needs the room.
    if (std::getenv("WYRLE_WIDE_FONT")) {
        EXPECT_GT(wider, 0);
    }
}

TEST_F(ToolWindow, ClrSitsEightPixelsBelowUndoAndRedo) {
    frame->Layout();
    EXPECT_EQ(frame->undoButton->GetPosition().y, frame->redoButton->GetPosition().y);
    // Clear is placed 8 pixels below the undo/redo row, e.g. undo at y=20 puts clear at y=28. It
    // also sits at least 5 pixels right of redo's right edge.
    EXPECT_EQ(frame->clearButton->GetPosition().y, frame->undoButton->GetPosition().y + 8);
    EXPECT_GE(frame->clearButton->GetPosition().x, frame->redoButton->GetRect().GetRight() + 5);
}

TEST_F(ToolWindow, IsACaptionedFixedFrameWithoutBoxesOrTaskbarEntry) {
    EXPECT_EQ(frame->GetTitle(), "Wyrle");
    // The frame must have a caption and no taskbar entry, and must lack the close box, system
    // menu, minimise, maximise and resize border.
    const long style = frame->GetWindowStyleFlag();
    EXPECT_TRUE(style & wxCAPTION);
    EXPECT_TRUE(style & wxFRAME_NO_TASKBAR);
    for (long box : {wxCLOSE_BOX, wxSYSTEM_MENU, wxMINIMIZE_BOX, wxMAXIMIZE_BOX, wxRESIZE_BORDER})
        EXPECT_FALSE(style & box) << box;
    // GTK would drop the caption of a borderless frame.
    EXPECT_FALSE(style & wxBORDER_NONE);
}

TEST_F(ToolWindow, StartsTheRenderThreadLastWithEverythingInPlace) {
    // threadStarts, threadFrame and dialogsAtStart are recorded by the fixture when the render
    // thread starts. They show one start, with this frame and with the dialogs already built.
    EXPECT_EQ(threadStarts, 1);
    EXPECT_EQ(threadFrame, frame);
    EXPECT_TRUE(dialogsAtStart);
    EXPECT_EQ(frame->baseApp, BaseApp::Instance());
    // The brush-library dialog is wired to this frame, to its gradient dialog and to the two
    // button ids it posts clicks to. The queued Gradient click in ColorAndGradientButtons uses one
    // of these ids.
    EXPECT_EQ(frame->saveBrushDialog->frame, frame);
    EXPECT_EQ(frame->saveBrushDialog->gradientDialog, frame->gradientDialog);
    EXPECT_EQ(frame->saveBrushDialog->gradientButtonId, WyrleFrame::ID_GRADIENT_BUTTON);
    EXPECT_EQ(frame->saveBrushDialog->colorButtonId, WyrleFrame::ID_COLOR_BUTTON);
}

TEST_F(ToolWindow, StartsAtItsHomeForEitherBorder) {
    // The frame starts at (0, -2) and publishes that position as the engine's GUI position even
    // before being shown.
    EXPECT_EQ(frame->GetPosition(), wxPoint(0, -2));
    EXPECT_EQ(gGuiPositionX.load(), 0);
    EXPECT_EQ(gGuiPositionY.load(), -2);
    // Rebuilds the frame with f_borderHeight set to 1, which moves its home to (4, 4).
    frame->Destroy();
    f_borderHeight = 1;
    frame = new WyrleFrame(nullptr, wxID_ANY);
    EXPECT_EQ(frame->GetPosition(), wxPoint(4, 4));
    // Shown, the client area's position is what the engine docks against.
    frame->Show(true);
    const wxPoint client = frame->GetPosition() + frame->clientOffset();
    EXPECT_EQ(gGuiPositionX.load(), client.x);
    EXPECT_EQ(gGuiPositionY.load(), client.y);
}

TEST_F(ToolWindow, AClientAreaMovedWithoutAMoveEventIsReadAgainAtTheNextIdle) {
    // A window manager that frames the window where it already stood moves
    // its client area and sends the toolkit no move: what the engine docks
    // against would stay where the area was before the frame.
    frame->Show(true);
    const wxPoint client = frame->GetPosition() + frame->clientOffset();
    // Shifts the published position by (-1, -20), so it no longer matches the client area. The
    // idle handler must read the client area again and overwrite both coordinates.
    gGuiPositionX = client.x - 1;
    gGuiPositionY = client.y - 20;
    wxIdleEvent idle;
    frame->OnIdle(idle);
    EXPECT_EQ(gGuiPositionX.load(), client.x);
    EXPECT_EQ(gGuiPositionY.load(), client.y);
}

// Variant fixture whose frame is built without the linked data, so the pictures the buttons load
// are not found.
class ToolWindowWithoutData : public ToolWindow {
protected:
    void SetUp() override {
        // Set before the base SetUp, because that is where the frame is built.
        linkData = false;
        ToolWindow::SetUp();
    }
};

TEST_F(ToolWindowWithoutData, BuildsWithBlankPictureButtons) {
    ASSERT_NE(frame, nullptr);
    // Without the pictures the buttons keep an invalid bitmap, and no message box is raised about
    // it.
    EXPECT_FALSE(frame->undoButton->GetBitmapLabel().IsOk());
    EXPECT_FALSE(frame->brushLibraryButton->GetBitmapLabel().IsOk());
    EXPECT_TRUE(answers.messages.empty());
}

TEST_F(ToolWindow, ReadsItsThreePictures) {
    // Each of the three picture buttons must load a valid 16×16 image.
    for (wxBitmapButton* b : {frame->undoButton, frame->redoButton, frame->brushLibraryButton}) {
        ASSERT_TRUE(b->GetBitmapLabel().IsOk());
        EXPECT_EQ(b->GetBitmapLabel().GetSize(), wxSize(16, 16));
    }
}

// --- Menus ------------------------------------------------------------------

namespace {

// One expected menu item: its id, its label with the tab-separated accelerator text, its help
// string, its kind, and its accelerator given as modifier flags plus key code.
struct MenuEntry {
    long id;
    const char* label;
    const char* help;
    wxItemKind kind;
    int flags;    // accelerator modifiers, or -1 for none
    int keyCode;
};

// Lists each item once, menu by menu. The order check in the test uses its own id vectors, so this
// table only has to hold each item's attributes.
std::vector<MenuEntry> menuTable() {
    using F = WyrleFrame;
    // Short names for the modifier sets. N (wxACCEL_NORMAL) is for keys that need no modifier,
    // such as Q, ] or Delete.
    const int C = wxACCEL_CTRL, CS = wxACCEL_CTRL | wxACCEL_SHIFT, N = wxACCEL_NORMAL;
    return {
        {wxID_NEW, "&New settings...\tCtrl-N", "New settings...", wxITEM_NORMAL, C, 'N'},
        {F::idFileLoad, "&Open...\tCtrl-O", "Open artwork", wxITEM_NORMAL, C, 'O'},
        {F::idFileSave, "&Save\tCtrl-S", "Save artwork", wxITEM_NORMAL, C, 'S'},
        {F::idFileSaveAs, "&Save as...\tCtrl-Shift-S", "Save artwork as", wxITEM_NORMAL, CS, 'S'},
        {F::ID_MENUITEMOPENBACKLAYER, "Open Back Layer...", "Open Back Layer...", wxITEM_NORMAL, -1, 0},
        {F::idFileExport, "Export...", "Export...", wxITEM_NORMAL, -1, 0},
        {F::idFileQuit, "Quit", "Quit the application", wxITEM_NORMAL, -1, 0},
        {F::ID_MENUBRUSH, "Brush\tQ", "Brush Tool", wxITEM_NORMAL, N, 'Q'},
        {F::ID_MENUERASER, "Eraser\tE", "Eraser Tool", wxITEM_NORMAL, N, 'E'},
        {F::ID_MENUTOOLPLUS, "Tool Size +\t]", "Tool Size +", wxITEM_NORMAL, N, ']'},
        {F::ID_MENUTOOLMINUS, "Tool Size -\t[", "Tool Size -", wxITEM_NORMAL, N, '['},
        {F::ID_MENUITEMBRUSHDIAL, "Brushes", "Brushes", wxITEM_CHECK, -1, 0},
        {F::ID_MENUITEMSHOWLAYERS, "Layers", "", wxITEM_CHECK, -1, 0},
        {F::ID_MENUITEMSHOWBCG, "Back Layer\tCtrl-B", "Back Layer", wxITEM_CHECK, C, 'B'},
        {F::ID_MENUITEMCOLLAPSEFRONT, "Swap Layers\tCtrl-F", "Swap Layers", wxITEM_NORMAL, C, 'F'},
        {F::ID_MENUITEMCOLLAPSEBACK, "Collapse to Back\tCtrl-G", "Collapse to Back Layer", wxITEM_NORMAL, C, 'G'},
        {F::ID_MENUITEMCLEARBACK, "Clear Back\tCtrl-H", "Clear Back Layer", wxITEM_NORMAL, C, 'H'},
        {F::ID_MENUUNDO, "Undo\tCtrl-Z", "Undo", wxITEM_NORMAL, C, 'Z'},
        {F::ID_MENUREDO, "Redo\tCtrl-Shift-Z", "Redo", wxITEM_NORMAL, CS, 'Z'},
        {F::ID_MENUZOOMIN, "Zoom In\t+", "Zoom In", wxITEM_NORMAL, N, '+'},
        {F::ID_MENUZOOMOUT, "Zoom Out\t-", "Zoom Out", wxITEM_NORMAL, N, '-'},
        {F::ID_MENURESETZOOM, "Reset Zoom\t/", "Reset Zoom", wxITEM_NORMAL, N, '/'},
        {F::ID_MENUITEMRESETBRUSH, "Reset Brush\tCtrl-R", "Reset Brush", wxITEM_NORMAL, C, 'R'},
        {F::ID_MENUITEMCLEARARTWORK, "Clear Artwork\tDelete", "Clear Artwork", wxITEM_NORMAL, N, WXK_DELETE},
        {wxID_HELP, "&Help\tF1", "Help", wxITEM_NORMAL, N, WXK_F1},
        {F::ID_MENUITEMSETUP, "Preferences...", "Preferences...", wxITEM_NORMAL, -1, 0},
        {F::ID_MENUONLINE, "Wyrle Online...", "Wyrle Online...", wxITEM_NORMAL, -1, 0},
        {F::idHelpAbout, "About Wyrle", "About Wyrle", wxITEM_NORMAL, -1, 0},
    };
}

}  // namespace

TEST_F(ToolWindow, MenuBarHoldsEveryItemWithItsLabelHelpKindAndAccelerator) {
    wxMenuBar* bar = frame->GetMenuBar();
    // There must be exactly three menus: File, Tools and Help. The Tools menu must be the one the
    // frame keeps as toolsMenu, which is the object BackLayerCheck sends its menu-open event from.
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "Tools");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Help");
    EXPECT_EQ(bar->GetMenu(1), frame->toolsMenu);

    // Items and separators in order, menu by menu.
    std::vector<std::vector<long>> order(3);
    // Separators are recorded as wxID_SEPARATOR, so only their positions between the items are
    // compared.
    for (size_t m = 0; m < 3; ++m)
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
            order[m].push_back(item->IsSeparator() ? wxID_SEPARATOR : item->GetId());
    using F = WyrleFrame;
    const long S = wxID_SEPARATOR;
    EXPECT_EQ(order[0], (std::vector<long>{wxID_NEW, F::idFileLoad, F::idFileSave, F::idFileSaveAs, S,
                                           F::ID_MENUITEMOPENBACKLAYER, S, F::idFileExport, S, F::idFileQuit}));
    EXPECT_EQ(order[1],
              (std::vector<long>{F::ID_MENUBRUSH, F::ID_MENUERASER, F::ID_MENUTOOLPLUS, F::ID_MENUTOOLMINUS, S,
                                 F::ID_MENUITEMBRUSHDIAL, S, F::ID_MENUITEMSHOWLAYERS, F::ID_MENUITEMSHOWBCG,
                                 F::ID_MENUITEMCOLLAPSEFRONT, F::ID_MENUITEMCOLLAPSEBACK, F::ID_MENUITEMCLEARBACK, S,
                                 F::ID_MENUUNDO, F::ID_MENUREDO, S, F::ID_MENUZOOMIN, F::ID_MENUZOOMOUT,
                                 F::ID_MENURESETZOOM, S, F::ID_MENUITEMRESETBRUSH, F::ID_MENUITEMCLEARARTWORK}));
    EXPECT_EQ(order[2], (std::vector<long>{wxID_HELP, F::ID_MENUITEMSETUP, F::ID_MENUONLINE, F::idHelpAbout}));

    for (const MenuEntry& e : menuTable()) {
        SCOPED_TRACE(e.label);
        // FindItem searches all three menus by id. An item that is missing stops this row at the
        // ASSERT.
        wxMenuItem* item = bar->FindItem(static_cast<int>(e.id));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabel(), wxString(e.label));
        EXPECT_EQ(item->GetHelp(), wxString(e.help));
        EXPECT_EQ(item->GetKind(), e.kind);
        // GetAccel returns a newly allocated entry, or null, that the caller must delete; the
        // unique_ptr does that.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        // flags -1 marks an item without an accelerator, for which GetAccel must give null.
        if (e.flags < 0) {
            EXPECT_EQ(accel, nullptr);
            continue;
        }
        ASSERT_NE(accel, nullptr);
        EXPECT_EQ(accel->GetFlags(), e.flags);
        // The key code is upper-cased before comparing, so a letter matches whether it is stored
        // as 'n' or 'N'. Keys like ']' or WXK_DELETE pass through unchanged.
        EXPECT_EQ(wxToupper(accel->GetKeyCode()), e.keyCode);
    }
}

// --- Brush and tool controls ----------------------------------------------

TEST_F(ToolWindow, EverySliderRunsOnItsFiveScrollEventsAndNoOthers) {
    // The five scroll event types each slider must handle. TOP, BOTTOM and LINEUP further down
    // must not update anything.
    const wxEventType bound[] = {wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                                 wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
    for (const SliderStart& s : kSliders) {
        SCOPED_TRACE(s.name);
        // Positions alternate between lo+1 and lo+2, e.g. 1, 2, 1, 2, 1 for Hue. Every event
        // therefore brings a new value, and a label left over from the previous event would fail
        // the check.
        int p = s.lo + 1;
        for (wxEventType type : bound) {
            scroll(frame->*s.slider, p, type);
            EXPECT_EQ(label(frame->*s.label), std::to_string(p));
            p = p == s.lo + 1 ? s.lo + 2 : s.lo + 1;
        }
        // Each of these types is sent with the maximum position. The label must still not show hi,
        // so these types must not reach the label update.
        for (wxEventType type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP}) {
            scroll(frame->*s.slider, s.hi, type);
            EXPECT_NE(label(frame->*s.label), std::to_string(s.hi));
        }
    }
}

namespace {

// Whether a slider row expects f_setStrings: Strings for rows that must raise it, None for rows
// that must leave it false.
enum class Flag { None, Strings };

struct Mapping {
    wxSlider* WyrleFrame::*slider;
    int position;
    // Reads the engine global that the slider writes. It returns a double so int and float globals
    // can share one column.
    std::function<double()> setting;
    double expected;
    Flag flag;
};

}  // namespace

TEST_F(ToolWindow, SlidersMapTheirPositionsOntoTheSettings) {
    // Each row gives a slider, the position sent, the global read and the value expected within
    // 5e-5. Size 1 gives 2, so the part count never drops below 2. Fade 1 gives 10 and 10 gives 1,
    // while 0 stays 0. Eraser Opacity moves by a hundredth per step: 1 gives 0.01 and 100 gives 1.
    const Mapping table[] = {
        {&WyrleFrame::sliderSize, 1, [] { return f_PartNum.load(); }, 2, Flag::Strings},
        {&WyrleFrame::sliderSize, 2, [] { return f_PartNum.load(); }, 2, Flag::Strings},
        {&WyrleFrame::sliderSize, 100, [] { return f_PartNum.load(); }, 100, Flag::Strings},
        {&WyrleFrame::sliderSize, 300, [] { return f_PartNum.load(); }, 300, Flag::Strings},
        {&WyrleFrame::sliderWidth, 4, [] { return f_NormLen.load(); }, 1, Flag::Strings},
        {&WyrleFrame::sliderStep, 7, [] { return f_PartStep.load(); }, 7, Flag::Strings},
        {&WyrleFrame::sliderStep, 20, [] { return f_PartStep.load(); }, 20, Flag::Strings},
        {&WyrleFrame::sliderSoft, 85, [] { return f_velInf.load(); }, 0.15321, Flag::Strings},
        {&WyrleFrame::sliderSpeed, 90, [] { return f_slow1.load(); }, 0.88212, Flag::Strings},
        {&WyrleFrame::sliderCenter, 20, [] { return f_mass1.load(); }, 50, Flag::Strings},
        {&WyrleFrame::sliderFocus, 25, [] { return f_mass2.load(); }, 1.00075, Flag::Strings},
        {&WyrleFrame::sliderChaos, 70, [] { return f_DistZ.load(); }, 90, Flag::Strings},
        {&WyrleFrame::sliderNoise, 33, [] { return f_randd.load(); }, 33, Flag::Strings},
        {&WyrleFrame::sliderDetail, 3, [] { return f_paintDetail.load(); }, 3, Flag::None},
        {&WyrleFrame::sliderFade, 0, [] { return f_fadez.load(); }, 0, Flag::None},
        {&WyrleFrame::sliderFade, 1, [] { return f_fadez.load(); }, 10, Flag::None},
        {&WyrleFrame::sliderFade, 10, [] { return f_fadez.load(); }, 1, Flag::None},
        {&WyrleFrame::sliderOpacity, 57, [] { return f_opacityz.load(); }, 57, Flag::None},
        {&WyrleFrame::sliderEraserSize, 120, [] { return f_eraserzSize.load(); }, 120, Flag::None},
        {&WyrleFrame::sliderEraserOpacity, 1, [] { return f_eraserzOpacity.load(); }, 0.01, Flag::None},
        {&WyrleFrame::sliderEraserOpacity, 100, [] { return f_eraserzOpacity.load(); }, 1, Flag::None},
    };
    for (const Mapping& m : table) {
        SCOPED_TRACE(std::string((frame->*m.slider)->GetName().utf8_str()) + " at " + std::to_string(m.position));
        // Cleared before each row, so the flag check sees only the effect of this scroll.
        f_setStrings = false;
        scroll(frame->*m.slider, m.position);
        EXPECT_NEAR(m.setting(), m.expected, 5e-5);
        EXPECT_EQ(f_setStrings.load(), m.flag == Flag::Strings);
    }
}

TEST_F(ToolWindow, StyleButtonsFormAGroupAndRestartTheChain) {
    struct {
        wxButton* WyrleFrame::*button;
        int mode;
    } styles[] = {{&WyrleFrame::followButton, 1}, {&WyrleFrame::ribbonButton, 2}, {&WyrleFrame::wyrleButton, 0}};
    for (auto& s : styles) {
        f_setStrings = false;
        click(frame->*s.button);
        EXPECT_EQ(f_modes.load(), s.mode);
        EXPECT_TRUE(f_setStrings.load());
        // Exactly one of the three is highlighted: the one just clicked.
        for (auto& other : styles)
            EXPECT_EQ(highlighted(frame->*other.button), other.mode == s.mode);
    }
}

TEST_F(ToolWindow, FillAndSmoothToggleTheirSettingAndTheStepAndDetailSliders) {
    // Fill starts on, so the first click turns it off. The engine flag and bFill both drop, and
    // Step and Detail swap their enabled state. The second click puts everything back.
    click(frame->fillButton);
    EXPECT_FALSE(f_fillz.load());
    EXPECT_FALSE(frame->bFill);
    EXPECT_TRUE(normal(frame->fillButton));
    EXPECT_TRUE(frame->sliderStep->IsEnabled());
    EXPECT_FALSE(frame->sliderDetail->IsEnabled());
    click(frame->fillButton);
    EXPECT_TRUE(f_fillz.load());
    EXPECT_TRUE(highlighted(frame->fillButton));
    EXPECT_FALSE(frame->sliderStep->IsEnabled());
    EXPECT_TRUE(frame->sliderDetail->IsEnabled());

    // Smooth toggles the same way, but changes no slider.
    click(frame->smoothButton);
    EXPECT_FALSE(f_spline.load());
    EXPECT_FALSE(frame->bSmooth);
    EXPECT_TRUE(normal(frame->smoothButton));
    click(frame->smoothButton);
    EXPECT_TRUE(f_spline.load());
    EXPECT_TRUE(highlighted(frame->smoothButton));
}

TEST_F(ToolWindow, EraserAndBrushSwapSectionsAndColourControls) {
    click(frame->gradientButton);  // gradient colours: Hue, Sat, Lum off
    // The Eraser menu command takes the same path as the Eraser button.
    menu(WyrleFrame::ID_MENUERASER);
    EXPECT_FALSE(f_painterz.load());
    EXPECT_TRUE(f_eraserz.load());
    EXPECT_TRUE(highlighted(frame->eraserButton));
    EXPECT_TRUE(normal(frame->brushButton));
    // In eraser mode every colour control is disabled, the HSL sliders included.
    for (wxWindow* w : std::initializer_list<wxWindow*>{frame->sliderOpacity, frame->lightenButton, frame->darkenButton,
                                                        frame->sliderColor, frame->sliderSaturation, frame->sliderLum,
                                                        frame->colorButton, frame->gradientButton, frame->colorSwatch})
        EXPECT_FALSE(w->IsEnabled()) << w->GetName();
    EXPECT_TRUE(frame->sliderEraserSize->IsShown());
    EXPECT_FALSE(frame->sliderSize->IsShown());

    // Back on the brush, the colour-source controls come back. Hue, Sat and Lum stay off because
    // gradient mode is still chosen.
    click(frame->brushButton);
    EXPECT_TRUE(f_painterz.load());
    EXPECT_FALSE(f_eraserz.load());
    for (wxWindow* w : std::initializer_list<wxWindow*>{frame->sliderOpacity, frame->lightenButton, frame->darkenButton,
                                                        frame->colorButton, frame->gradientButton, frame->colorSwatch})
        EXPECT_TRUE(w->IsEnabled()) << w->GetName();
    for (wxWindow* w : std::initializer_list<wxWindow*>{frame->sliderColor, frame->sliderSaturation, frame->sliderLum})
        EXPECT_FALSE(w->IsEnabled()) << w->GetName();
    EXPECT_FALSE(frame->sliderEraserSize->IsShown());
    EXPECT_TRUE(frame->sliderSize->IsShown());

    // After choosing the solid colour, a round trip through the eraser ends with the HSL sliders
    // enabled again.
    click(frame->colorButton);
    menu(WyrleFrame::ID_MENUERASER);
    menu(WyrleFrame::ID_MENUBRUSH);
    EXPECT_TRUE(frame->sliderColor->IsEnabled());
}

TEST_F(ToolWindow, ToolSizeStepsTheActiveToolByAboutTwoPerCent) {
    // One Tool Size step: which tool is active, the direction, the size before, the engine size
    // expected after, and the position the slider then shows.
    struct Case {
        bool eraser;
        bool up;
        float before;
        float after;
        int shown;
    } cases[] = {
        {false, true, 100, 103, 102}, {false, false, 2, 2, 1},   {false, true, 299, 300, 300},
        {false, false, 100, 97, 96},  {true, true, 35, 36, 36},  {true, true, 199, 200, 200},
        {true, false, 1, 1, 1},       {true, false, 100, 97, 97},
    };
    // Brush 100 up gives 103 in f_PartNum but the slider shows 102; 100 down gives 97, shown as
    // 96. At the ends the size holds: brush 2 down stays 2 while its slider shows 1, and eraser 1
    // down stays 1. Going up it stops at the maximum: 299 gives 300, and eraser 199 gives 200.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.up ? " +" : " -") + (c.eraser ? " eraser" : " brush"));
        // Clicking the tool directly makes it the one the size step acts on.
        if (c.eraser)
            frame->EraserClick();
        else
            frame->BrushClick();
        // Both sizes get the same start, so the checks below can tell which one changed.
        f_PartNum = static_cast<int>(c.before);
        f_eraserzSize = c.before;
        f_setStrings = false;
        menu(c.up ? WyrleFrame::ID_MENUTOOLPLUS : WyrleFrame::ID_MENUTOOLMINUS);
        wxSlider* slider = c.eraser ? frame->sliderEraserSize : frame->sliderSize;
        wxStaticText* text = c.eraser ? frame->labelEraserSize : frame->labelSize;
        EXPECT_FLOAT_EQ(c.eraser ? f_eraserzSize.load() : static_cast<float>(f_PartNum.load()), c.after);
        // The other tool's size is left alone.
        EXPECT_FLOAT_EQ(c.eraser ? static_cast<float>(f_PartNum.load()) : f_eraserzSize.load(), c.before);
        EXPECT_EQ(slider->GetValue(), c.shown);
        EXPECT_EQ(label(text), std::to_string(c.shown));
        // A size step changes only the size and raises no f_setStrings request.
        EXPECT_FALSE(f_setStrings.load());
    }
}

TEST_F(ToolWindow, ZoomStepsWithinItsRangeAndWaitsOutACapture) {
    // f_scalezRangePos indexes this list: 0 is the largest zoom, 2 is 100% and 9 is the smallest.
    const char* labels[] = {"200%", "150%", "100%", "70%", "50%", "35%", "25%", "15%", "10%", "5%"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(toolwindow::zoomLabel(i), labels[i]);

    f_scalezRangePos = 8;
    // From 8, one zoom-out reaches 9 (5%) and a second click stays at 9. Each click still asks the
    // engine to re-centre the texture.
    for (int expected : {9, 9}) {
        f_centerTexture = false;
        click(frame->zoomMinusButton);
        EXPECT_EQ(f_scalezRangePos.load(), expected);
        EXPECT_EQ(frame->zoomLabelButton->GetLabel(), "5%");
        EXPECT_TRUE(f_centerTexture.load());
    }
    // From 1, two Zoom In steps stop at 0, which is 200%.
    f_scalezRangePos = 1;
    for (int i = 0; i < 2; ++i)
        menu(WyrleFrame::ID_MENUZOOMIN);
    EXPECT_EQ(f_scalezRangePos.load(), 0);
    EXPECT_EQ(frame->zoomLabelButton->GetLabel(), "200%");
    menu(WyrleFrame::ID_MENURESETZOOM);
    EXPECT_EQ(f_scalezRangePos.load(), 2);
    EXPECT_EQ(frame->zoomLabelButton->GetLabel(), "100%");
    // Clicking the zoom label resets like Reset Zoom, here from 5 back to 2.
    f_scalezRangePos = 5;
    click(frame->zoomLabelButton);
    EXPECT_EQ(f_scalezRangePos.load(), 2);

    // While f_newBrushPreset is 1, 2 or 3, every zoom command is ignored. The position stays 2,
    // the label set by hand stays "x", and no re-centring is asked for.
    for (int capture : {1, 2, 3}) {
        f_newBrushPreset = capture;
        f_centerTexture = false;
        frame->ZoomPlusClick();
        click(frame->zoomMinusButton);
        menu(WyrleFrame::ID_MENURESETZOOM);
        frame->SetZoomLabel("x");
        frame->ZoomResetClick();
        EXPECT_EQ(f_scalezRangePos.load(), 2);
        EXPECT_EQ(frame->zoomLabelButton->GetLabel(), "x");
        EXPECT_FALSE(f_centerTexture.load());
    }
}

TEST_F(ToolWindow, ResetBrushPutsTheBrushControlsBack) {
    // Moves several controls away from their defaults, some of which the reset must not touch.
    scroll(frame->sliderSize, 250);
    scroll(frame->sliderFade, 7);
    scroll(frame->sliderOpacity, 77);
    scroll(frame->sliderEraserSize, 150);
    click(frame->fillButton);
    click(frame->smoothButton);
    click(frame->ribbonButton);
    // Written after the ribbon click, so the checks show the reset puts the buttons back on Wyrle
    // without writing f_modes.
    f_modes = 2;
    menu(WyrleFrame::ID_MENUITEMRESETBRUSH);

    // The reset raises f_setupBrushParameters for the engine.
    EXPECT_TRUE(f_setupBrushParameters.load());
    // Slider positions the reset must restore. They equal the start values in kSliders.
    const std::pair<wxSlider*, int> back[] = {
        {frame->sliderSize, 100},  {frame->sliderWidth, 4}, {frame->sliderSoft, 85},  {frame->sliderCenter, 20},
        {frame->sliderFocus, 25},  {frame->sliderChaos, 70}, {frame->sliderNoise, 0}, {frame->sliderSpeed, 90},
        {frame->sliderStep, 1},    {frame->sliderFade, 1},   {frame->sliderDetail, 1},
    };
    for (const auto& b : back)
        EXPECT_EQ(b.first->GetValue(), b.second) << b.first->GetName();
    EXPECT_EQ(label(frame->labelSize), "100");
    EXPECT_EQ(label(frame->labelFade), "1");
    EXPECT_TRUE(f_fillz.load() && f_spline.load() && frame->bFill && frame->bSmooth);
    EXPECT_TRUE(highlighted(frame->fillButton) && highlighted(frame->smoothButton));
    EXPECT_TRUE(highlighted(frame->wyrleButton) && normal(frame->ribbonButton));
    EXPECT_FALSE(frame->sliderStep->IsEnabled());
    EXPECT_TRUE(frame->sliderDetail->IsEnabled());
    // Opacity, the eraser and the style global are not the reset's.
    EXPECT_EQ(frame->sliderOpacity->GetValue(), 77);
    EXPECT_EQ(frame->sliderEraserSize->GetValue(), 150);
    EXPECT_EQ(f_modes.load(), 2);
}

TEST_F(ToolWindow, EngineSetsTheSizeSlidersWithoutRunningTheirHandlers) {
    // SetSliderSize and SetSliderEraserSize move only the slider and its label. f_PartNum keeps
    // its start value of 100 and no f_setStrings is raised, so the scroll handlers did not run.
    frame->SetSliderSize(42);
    frame->SetSliderEraserSize(17);
    EXPECT_EQ(frame->sliderSize->GetValue(), 42);
    EXPECT_EQ(label(frame->labelSize), "42");
    EXPECT_EQ(frame->sliderEraserSize->GetValue(), 17);
    EXPECT_EQ(label(frame->labelEraserSize), "17");
    EXPECT_EQ(f_PartNum.load(), 100);
    EXPECT_FALSE(f_setStrings.load());
}

// --- Colour controls --------------------------------------------------------

TEST(ToolWindowColour, ColourToSliderPositions) {
    // Expected slider positions on the 0–240 scale. Pure red is hue 0, sat 240, lum 120, and blue
    // sits two thirds round at hue 160. (255, 0, 1) lies just short of a full turn and maps to
    // 239, the Hue slider's top. White and black map to hue 0 and sat 0.
    struct {
        int r, g, b, hue, sat, lum;
    } cases[] = {
        {255, 0, 0, 0, 240, 120}, {0, 0, 255, 160, 240, 120}, {255, 0, 1, 239, 240, 120},
        {255, 255, 255, 0, 0, 240}, {0, 0, 0, 0, 0, 0},       {0, 255, 0, 80, 240, 120},
        {244, 78, 21, 10, 218, 125},
    };
    for (const auto& c : cases) {
        // Started at -1, so a position the function left unwritten would fail the check.
        int hue = -1, sat = -1, lum = -1;
        toolwindow::sliderPositions(c.r, c.g, c.b, hue, sat, lum);
        EXPECT_EQ(hue, c.hue) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(sat, c.sat) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(lum, c.lum) << c.r << "," << c.g << "," << c.b;
    }
    float h, s, l;
    // RGB_2_HSL gives fractions in 0..1, so blue comes out as hue 2/3, full saturation and half
    // lightness.
    WyrleFrame::RGB_2_HSL(0, 0, 255, h, s, l);
    EXPECT_FLOAT_EQ(h, 2.0f / 3);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(l, 0.5f);
    // A grey gets hue and saturation exactly zero, and its lightness is its level divided by 255.
    WyrleFrame::RGB_2_HSL(77, 77, 77, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_FLOAT_EQ(l, 77.0f / 255);
}

TEST(ToolWindowColour, HslToRgbRoundTripsTheSliderGrid) {
    // Every colour the sliders can name comes back within one step.
    for (int hue = 0; hue < 240; hue += 7)
        for (int sat = 0; sat <= 240; sat += 24)
            for (int lum = 12; lum <= 228; lum += 24) {
                // HSL_2_RGB takes fractions and gives channels on 0..255. The grid skips lum 0 and
                // 240, black and white, where hue and saturation cannot come back.
                float r, g, b, h, s, l;
                WyrleFrame::HSL_2_RGB(hue / 240.0f, sat / 240.0f, lum / 240.0f, r, g, b);
                ASSERT_TRUE(r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255);
                WyrleFrame::RGB_2_HSL(r, g, b, h, s, l);
                EXPECT_NEAR(l * 240, lum, 0.01);
                // A grey (sat 0) has no hue to return, so only its lightness is compared.
                if (sat > 0) {
                    EXPECT_NEAR(s * 240, sat, 0.01);
                    const double off = std::fabs(h * 240 - hue);
                    EXPECT_LT(std::min(off, 240 - off), 0.01) << hue;  // hue 0 and 240 are one
                }
            }
}

TEST_F(ToolWindow, HslSlidersSetTheBasicColourAndRepaintTheSwatch) {
    // Set to 1 beforehand, so the check at the end shows the sliders leave the RGB form alone.
    paletteBasicRadd = 1;
    // Hue 80 is a third of the way round, so with full saturation and lum 120 the swatch becomes
    // pure green.
    scroll(frame->sliderColor, 80);
    scroll(frame->sliderSaturation, 240);
    scroll(frame->sliderLum, 120);
    // The sliders write the basic colour as fractions, e.g. 80/240 for hue, and raise
    // f_setPaletteBasicHSV for the engine.
    EXPECT_FLOAT_EQ(paletteBasicH.load(), 80.0f / 240);
    EXPECT_FLOAT_EQ(paletteBasicS.load(), 1);
    EXPECT_FLOAT_EQ(paletteBasicL.load(), 0.5f);
    EXPECT_TRUE(f_setPaletteBasicHSV.load());
    EXPECT_EQ(frame->swatchColor, wxColour(0, 255, 0));
    EXPECT_EQ(pictureColour(frame->colorSwatch), wxColour(0, 255, 0));
    EXPECT_EQ(label(frame->labelColor), "80");
    EXPECT_EQ(paletteBasicRadd.load(), 1);  // the engine derives the RGB form

    // Saturation 0 at lum 120 gives middle grey, 127 in each channel.
    scroll(frame->sliderSaturation, 0);
    EXPECT_EQ(frame->swatchColor, wxColour(127, 127, 127));
}

TEST_F(ToolWindow, ColorAndGradientButtonsChooseTheColourSource) {
    // Gradient mode sets f_perpixelz to 1 and disables the HSL sliders. The swatch is redrawn as a
    // 49×50 picture of the gradient.
    click(frame->gradientButton);
    EXPECT_TRUE(frame->bGradientMode);
    EXPECT_EQ(f_perpixelz.load(), 1);
    EXPECT_TRUE(highlighted(frame->gradientButton) && normal(frame->colorButton));
    EXPECT_FALSE(frame->sliderColor->IsEnabled() || frame->sliderSaturation->IsEnabled() || frame->sliderLum->IsEnabled());
    EXPECT_EQ(frame->colorSwatch->GetBitmapLabel().GetSize(), wxSize(49, 50));
    // The default gradient starts with (213, 25, 32) at the left; the fill
    // samples the first column at its centre, half a step of the 25 pixels
    // wide ramp towards (4, 167, 225).
    wxImage picture = frame->colorSwatch->GetBitmapLabel().ConvertToImage();
    EXPECT_NEAR(picture.GetRed(0, 0), 209, 2);
    EXPECT_NEAR(picture.GetGreen(0, 0), 28, 2);
    EXPECT_NEAR(picture.GetBlue(0, 0), 36, 2);

    // Choosing solid colour again restores f_perpixelz 0, the sliders and the start colour in the
    // swatch.
    click(frame->colorButton);
    EXPECT_FALSE(frame->bGradientMode);
    EXPECT_EQ(f_perpixelz.load(), 0);
    EXPECT_TRUE(highlighted(frame->colorButton) && normal(frame->gradientButton));
    EXPECT_TRUE(frame->sliderColor->IsEnabled() && frame->sliderSaturation->IsEnabled() && frame->sliderLum->IsEnabled());
    EXPECT_EQ(pictureColour(frame->colorSwatch), wxColour(244, 78, 21));

    // The brush library's queued click reaches the Gradient handler.
    wxCommandEvent queued(wxEVT_COMMAND_BUTTON_CLICKED, static_cast<int>(WyrleFrame::ID_GRADIENT_BUTTON));
    // AddPendingEvent only queues the click, so the mode must not change until the queue is
    // processed.
    frame->GetEventHandler()->AddPendingEvent(queued);
    EXPECT_FALSE(frame->bGradientMode);
    frame->GetEventHandler()->ProcessPendingEvents();
    EXPECT_TRUE(frame->bGradientMode);
}

TEST_F(ToolWindow, SolidSwatchOpensTheColourDialogEverySecondClick) {
    // The colour dialog will answer with red.
    answers.colours = {wxColour(255, 0, 0)};
    // A chosen colour sets the swatch, the RGB form of the basic colour and f_setPalette. It also
    // moves the HSL sliders to red's positions (0, 240, 120) without raising f_setPaletteBasicHSV.
    click(frame->colorSwatch);
    EXPECT_EQ(answers.colourDialogs, 1);
    EXPECT_EQ(frame->swatchColor, wxColour(255, 0, 0));
    EXPECT_EQ(pictureColour(frame->colorSwatch), wxColour(255, 0, 0));
    EXPECT_EQ(paletteBasicRadd.load(), 255);
    EXPECT_EQ(paletteBasicGadd.load(), 0);
    EXPECT_TRUE(f_setPalette.load());
    EXPECT_EQ(frame->sliderColor->GetValue(), 0);
    EXPECT_EQ(frame->sliderSaturation->GetValue(), 240);
    EXPECT_EQ(label(frame->labelLum), "120");
    EXPECT_FALSE(f_setPaletteBasicHSV.load());

    click(frame->colorSwatch);  // only clears the latch
    EXPECT_EQ(answers.colourDialogs, 1);
    f_setPalette = false;
    click(frame->colorSwatch);  // cancelled
    EXPECT_EQ(answers.colourDialogs, 2);
    EXPECT_FALSE(f_setPalette.load());
    EXPECT_EQ(frame->swatchColor, wxColour(255, 0, 0));
    // Five clicks in all open three dialogs: the first, the third and the fifth.
    click(frame->colorSwatch);
    click(frame->colorSwatch);
    EXPECT_EQ(answers.colourDialogs, 3);
}

TEST_F(ToolWindow, GradientSwatchShowsAndHidesTheGradientTool) {
    click(frame->gradientButton);
    // The swatch shows and hides this same dialog object, and the dialog must know the swatch
    // button it draws into.
    GradientDialog* tool = frame->gradientDialog;
    click(frame->colorSwatch);
    EXPECT_TRUE(tool->IsShown());
    EXPECT_TRUE(frame->bGradientShown);
    EXPECT_EQ(tool->colorButton, frame->colorSwatch);

    // An edit that is not applied is dropped by the next hide.
    tool->checkBoxStateArray[2] = true;
    click(frame->colorSwatch);
    EXPECT_FALSE(tool->IsShown());
    EXPECT_FALSE(frame->bGradientShown);
    EXPECT_FALSE(tool->checkBoxStateArray[2]);

    // The tool's own OK clears the flag, so the next click shows it again.
    click(frame->colorSwatch);
    // The tool's OK hides it through its own handler, and that handler must clear bGradientShown
    // as well.
    click(tool->Button_ok);
    EXPECT_FALSE(tool->IsShown());
    EXPECT_FALSE(frame->bGradientShown);
    click(frame->colorSwatch);
    EXPECT_TRUE(tool->IsShown());
    // Hidden again so the tool does not stay open past the test.
    tool->Show(false);
}

TEST_F(ToolWindow, LightenAndDarkenPickThePaintMode) {
    // Each choice sets f_additive and raises f_setPalette. f_setPalette is cleared between the two
    // clicks, so the second check has meaning.
    click(frame->darkenButton);
    EXPECT_FALSE(f_additive.load());
    EXPECT_TRUE(highlighted(frame->darkenButton) && normal(frame->lightenButton));
    EXPECT_TRUE(f_setPalette.load());
    f_setPalette = false;
    click(frame->lightenButton);
    EXPECT_TRUE(f_additive.load());
    EXPECT_TRUE(highlighted(frame->lightenButton) && normal(frame->darkenButton));
    EXPECT_TRUE(f_setPalette.load());
}

TEST_F(ToolWindow, BackgroundSwatchSetsTheColourAndThePaintModeByBrightness) {
    // Each background colour with whether Lighten must follow. The first two differ by one step in
    // a single channel and fall on either side of the brightness cut: (127,127,126) keeps Darken,
    // while (127,126,126) switches to Lighten.
    struct {
        wxColour chosen;
        bool lighten;
    } cases[] = {{wxColour(127, 127, 126), false}, {wxColour(127, 126, 126), true}, {wxColour(255, 255, 255), false}};
    for (const auto& c : cases) {
        answers.colours = {c.chosen};
        // Cleared so the check sees the fill request this click makes.
        f_workState = 0;
        f_setPalette = false;
        click(frame->bcgSwatch);
        EXPECT_EQ(wxColour(f_bcgR.load(), f_bcgG.load(), f_bcgB.load()), c.chosen);
        EXPECT_EQ(pictureColour(frame->bcgSwatch), c.chosen);
        // A chosen background colour asks the engine to fill the front layer.
        EXPECT_EQ(f_workState.load(), kWorkFillFront);
        EXPECT_EQ(f_additive.load(), c.lighten);
        EXPECT_EQ(highlighted(frame->lightenButton), c.lighten);
        EXPECT_EQ(highlighted(frame->darkenButton), !c.lighten);
        EXPECT_TRUE(f_setPalette.load());
    }
    // Cancelled: nothing changes.
    f_workState = 0;
    click(frame->bcgSwatch);
    EXPECT_EQ(f_workState.load(), 0);
    // During a capture no dialog is shown.
    const int shown = answers.colourDialogs;
    // With f_newBrushPreset at 2 the click shows no dialog, so the dialog count must not grow.
    f_newBrushPreset = 2;
    click(frame->bcgSwatch);
    EXPECT_EQ(answers.colourDialogs, shown);
}

// --- File, layer and help commands ------------------------------------------

TEST_F(ToolWindow, LayerUndoAndClearCommandsRaiseTheirRequests) {
    // Each row gives a command, the global it writes and the value expected. Undo and Redo each
    // have a button and a menu item. Clear and Clear Artwork both ask to clear the front layer.
    // The two collapse items write 1 and 2 to f_changeCollapse.
    struct {
        std::function<void()> act;
        std::function<int()> read;
        int expected;
    } table[] = {
        {[&] { menu(WyrleFrame::ID_MENUUNDO); }, [] { return f_workState.load(); }, kWorkUndo},
        {[&] { click(frame->undoButton); }, [] { return f_workState.load(); }, kWorkUndo},
        {[&] { menu(WyrleFrame::ID_MENUREDO); }, [] { return f_workState.load(); }, kWorkRedo},
        {[&] { click(frame->redoButton); }, [] { return f_workState.load(); }, kWorkRedo},
        {[&] { click(frame->clearButton); }, [] { return f_workState.load(); }, kWorkClearFront},
        {[&] { menu(WyrleFrame::ID_MENUITEMCLEARARTWORK); }, [] { return f_workState.load(); }, kWorkClearFront},
        {[&] { menu(WyrleFrame::ID_MENUITEMCOLLAPSEFRONT); }, [] { return f_changeCollapse.load(); }, 1},
        {[&] { menu(WyrleFrame::ID_MENUITEMCOLLAPSEBACK); }, [] { return f_changeCollapse.load(); }, 2},
        {[&] { menu(WyrleFrame::ID_MENUITEMCLEARBACK); }, [] { return f_changeClearBack.load(); }, 1},
    };
    for (auto& row : table) {
        // All three globals are reset for each row, so a value left by the previous row cannot
        // pass.
        f_workState = 0;
        f_changeCollapse = 0;
        f_changeClearBack = 0;
        row.act();
        EXPECT_EQ(row.read(), row.expected);
    }
}

TEST_F(ToolWindow, BackLayerAndLayersToggleWithTheirChecks) {
    // Ctrl-B flips f_showBcg, the check follows, and f_changeShowBcg tells the engine. Calling the
    // handler directly flips it back in the same way.
    menu(WyrleFrame::ID_MENUITEMSHOWBCG);
    EXPECT_TRUE(f_showBcg.load());
    EXPECT_TRUE(frame->menuBackLayer->IsChecked());
    EXPECT_EQ(f_changeShowBcg.load(), 1);
    f_changeShowBcg = 0;
    frame->ShowBcgSelected();
    EXPECT_FALSE(f_showBcg.load());
    EXPECT_FALSE(frame->menuBackLayer->IsChecked());
    EXPECT_EQ(f_changeShowBcg.load(), 1);

    // Layers starts checked, so the first toggle unchecks it with f_changeShowLayers still 0. The
    // second toggle checks it again and sets 1.
    menu(WyrleFrame::ID_MENUITEMSHOWLAYERS);
    EXPECT_EQ(f_changeShowLayers.load(), 0);
    EXPECT_FALSE(frame->menuLayers->IsChecked());
    menu(WyrleFrame::ID_MENUITEMSHOWLAYERS);
    EXPECT_EQ(f_changeShowLayers.load(), 1);
    EXPECT_TRUE(frame->menuLayers->IsChecked());
}

TEST_F(ToolWindow, BackLayerCheckShowsTheLayerTheEngineShowed) {
    // Open Back Layer: the engine loads the picture and shows it.
    f_showBcg = true;
    // Opening the Tools menu sets the Back Layer check from f_showBcg, whatever changed that
    // value.
    wxMenuEvent opened(wxEVT_MENU_OPEN, 0, frame->toolsMenu);
    opened.SetEventObject(frame->toolsMenu);
    frame->GetEventHandler()->ProcessEvent(opened);
    EXPECT_TRUE(frame->menuBackLayer->IsChecked());
    // Ctrl+B then hides it, as the check said.
    menu(WyrleFrame::ID_MENUITEMSHOWBCG);
    EXPECT_FALSE(f_showBcg.load());
    frame->GetEventHandler()->ProcessEvent(opened);
    EXPECT_FALSE(frame->menuBackLayer->IsChecked());
}

TEST_F(ToolWindow, BrushesTogglesTheLibraryAndEndsARunningCapture) {
    // The library opens with bBrushesShown and its menu check both set.
    click(frame->brushLibraryButton);
    EXPECT_TRUE(frame->saveBrushDialog->IsShown());
    EXPECT_TRUE(frame->bBrushesShown);
    EXPECT_TRUE(frame->menuBrushes->IsChecked());
    // With f_newBrushPreset at 2, closing the library through the menu moves it to 3.
    f_newBrushPreset = 2;
    menu(WyrleFrame::ID_MENUITEMBRUSHDIAL);
    EXPECT_FALSE(frame->saveBrushDialog->IsShown());
    EXPECT_FALSE(frame->bBrushesShown);
    EXPECT_FALSE(frame->menuBrushes->IsChecked());
    EXPECT_EQ(f_newBrushPreset.load(), 3);

    // A capture asked for but not started is left alone.
    menu(WyrleFrame::ID_MENUITEMBRUSHDIAL);
    // The menu item just reopened the library, so the click below closes it, and f_newBrushPreset
    // keeps its value of 1.
    f_newBrushPreset = 1;
    click(frame->brushLibraryButton);
    EXPECT_EQ(f_newBrushPreset.load(), 1);
    EXPECT_FALSE(frame->bBrushesShown);
}

TEST_F(ToolWindow, NewOpenExportAndPreferencesShowTheirDialogs) {
    // New and Open hide the drawing cursor (f_showCursor false) while their dialogs are up.
    menu(wxID_NEW);
    EXPECT_FALSE(f_showCursor.load());
    EXPECT_TRUE(frame->newDial->IsShown());
    f_showCursor = true;
    menu(WyrleFrame::idFileLoad);
    EXPECT_FALSE(f_showCursor.load());
    EXPECT_TRUE(frame->loadDial->IsShown());
    menu(WyrleFrame::idFileExport);
    EXPECT_TRUE(frame->exportDialog->IsShown());
    menu(WyrleFrame::ID_MENUITEMSETUP);
    EXPECT_TRUE(frame->settingsDialog->IsShown());
    // About is shown modally and counted by the fixture's answers.
    menu(WyrleFrame::idHelpAbout);
    EXPECT_EQ(answers.modals, 1);
    // The non-modal dialogs are hidden again before the test ends.
    for (wxDialog* d : std::initializer_list<wxDialog*>{frame->newDial, frame->loadDial, frame->exportDialog,
                                                        frame->settingsDialog})
        d->Show(false);
}

TEST(ToolWindowSave, ProposalAndFileTypesFollowTheCurrentFile) {
    // Each file type is a "description|pattern|" pair, and the list ends with All files.
    const wxString png = toolwindow::saveFileTypes("png");
    EXPECT_EQ(png,
              "PNG files - Wyrle native format (*.png)|*.png|TGA files (*.tga)|*.tga|TIFF files (*.tif)|*.tif|"
              "BMP files (*.bmp)|*.bmp|JPG files (*.jpg)|*.jpg|All files (*.*)|*.*|");
    // The current type leads whatever its case ("JPG" puts the jpg entry first), and the other
    // types keep their order.
    EXPECT_EQ(toolwindow::saveFileTypes("JPG"),
              "JPG files (*.jpg)|*.jpg|PNG files - Wyrle native format (*.png)|*.png|TGA files (*.tga)|*.tga|"
              "TIFF files (*.tif)|*.tif|BMP files (*.bmp)|*.bmp|All files (*.*)|*.*|");
    for (const char* first : {"tga", "tif", "bmp", "jpg"}) {
        const wxString types = toolwindow::saveFileTypes(first);
        EXPECT_TRUE(types.StartsWith(wxString(first).Upper())) << first;
        EXPECT_TRUE(types.EndsWith("|All files (*.*)|*.*|")) << first;
        // Every list has the same number of separators, so no entry is dropped or doubled.
        EXPECT_EQ(types.Freq('|'), png.Freq('|')) << first;
    }
    // Unknown extensions give the png order. This includes the long forms jpeg and tiff and the
    // empty extension.
    for (const char* other : {"jpeg", "tiff", "", "psd"})
        EXPECT_EQ(toolwindow::saveFileTypes(other), png) << other;

    // Expected path and extension for Save (saveAs false) or Save as. The bare default name
    // "wyrleArtwork.png" is placed in the default folder, while "WyrleArtwork.png" differs in case
    // and is kept as given. A dot in a folder name ("/my.pics/cat") gives no extension. With Save
    // as and a save file set, the save file wins over the loaded one.
    struct {
        bool saveAs;
        const char* saveFile;
        const char* loadFile;
        wxString path;
        const char* extension;
    } cases[] = {
        {false, "", "wyrleArtwork.png", prompts::defaultFolder() + "/wyrleArtwork.png", "png"},
        {false, "", "/pics/cat.JPG", "/pics/cat.JPG", "JPG"},
        {false, "", "/pics/cat.jpeg", "/pics/cat.jpeg", "jpeg"},
        {false, "", "/my.pics/cat", "/my.pics/cat", ""},
        {false, "", "WyrleArtwork.png", "WyrleArtwork.png", "png"},
        {true, "/out/a.tga", "/pics/cat.JPG", "/out/a.tga", "tga"},
    };
    for (const auto& c : cases) {
        toolwindow::SaveProposal p = toolwindow::proposeSave(c.saveAs, c.saveFile, c.loadFile);
        EXPECT_EQ(p.path, c.path) << c.loadFile;
        EXPECT_EQ(p.extension, c.extension) << c.loadFile;
    }

    // withTypeExtension appends the extension of the chosen filter index: 0 is png, 4 is jpg, and
    // 5, All files, appends none. A path that already has an extension, or an empty path, comes
    // back unchanged.
    EXPECT_EQ(toolwindow::withTypeExtension("/a/b", png, 0), "/a/b.png");
    EXPECT_EQ(toolwindow::withTypeExtension("/a/b", png, 4), "/a/b.jpg");
    EXPECT_EQ(toolwindow::withTypeExtension("/a/b", png, 5), "/a/b");
    EXPECT_EQ(toolwindow::withTypeExtension("/a/b.tga", png, 0), "/a/b.tga");
    EXPECT_EQ(toolwindow::withTypeExtension("", png, 0), "");
    // Only ASCII letters are lowered; the non-ASCII UTF-8 bytes pass through unchanged.
    EXPECT_EQ(StringToLower("A\xC3\x84Z"), "a\xC3\x84z");
}

TEST_F(ToolWindow, SaveAsHandsTheChosenFileToTheEngine) {
    // Alpha values set so the save's effect on them shows: f_premultiAlpha must drop to 0 and
    // f_alphaBCGsave must become 1.
    f_alphaBCG = 1;
    f_alphaBCGsave = 0;
    f_premultiAlpha = 1;
    f_showCursor = false;
    const std::string target = scratch.path("art");
    // The save dialog will answer with the scratch path "art" and filter index 0. No file of that
    // name exists, so no overwrite question is asked.
    answers.saveAnswer = {wxString::FromUTF8(target.c_str()), 0};
    menu(WyrleFrame::idFileSaveAs);
    EXPECT_EQ(answers.saveDialogs, 1);
    EXPECT_EQ(answers.saveTitle, "Save artwork as");
    EXPECT_EQ(answers.saveName, "wyrleArtwork.png");
    EXPECT_EQ(answers.saveFolder, prompts::defaultFolder());
    EXPECT_TRUE(answers.saveTypes.StartsWith("PNG files"));
    EXPECT_EQ(answers.questions, 0);
    // Filter 0 is png, so ".png" is appended before the name reaches the engine.
    EXPECT_EQ(f_saveFile.get(), wxString::FromUTF8((target + ".png").c_str()));
    EXPECT_EQ(f_workState.load(), kWorkSave);
    EXPECT_FALSE(f_export.load());
    EXPECT_TRUE(gSaveAs.load() && gFileSaved.load());
    EXPECT_EQ(f_premultiAlpha.load(), 0);
    EXPECT_EQ(f_alphaBCGsave.load(), 1);
    EXPECT_TRUE(f_showCursor.load());

    // Save now writes again without asking.
    f_workState = 0;
    menu(WyrleFrame::idFileSave);
    EXPECT_EQ(answers.saveDialogs, 1);
    EXPECT_EQ(f_workState.load(), kWorkSave);
    // Save as proposes the save file.
    answers.saveAnswer = {};
    frame->SaveDialog();
    EXPECT_EQ(answers.saveName, "art.png");
}

TEST_F(ToolWindow, TheSaveDialogTakesEveryFileTypeList) {
    // Each list is handed to a real file dialog and must come back as its wildcard. The dialog's
    // wildcard lacks the trailing separator, hence the added "|".
    for (const char* ext : {"png", "tga", "tif", "bmp", "jpg"}) {
        const wxString types = toolwindow::saveFileTypes(ext);
        std::unique_ptr<wxFileDialog> dialog(
            prompts::newSaveDialog(frame, "t", prompts::defaultFolder(), "a.png", types));
        EXPECT_EQ(dialog->GetWildcard() + "|", types);
        // Index 5 is the sixth filter, All files, the last entry in every list.
        dialog->SetFilterIndex(5);
        EXPECT_EQ(dialog->GetFilterIndex(), 5);
    }
    // Building the dialogs must raise no wx assertion.
    EXPECT_EQ(twtest::assertCount(), 0);
}

TEST_F(ToolWindow, SaveAsAsksBeforeOverwriting) {
    const std::string existing = scratch.path("old.png");
    // Creates the file, so the chosen name exists and Save as must ask before overwriting.
    std::ofstream(existing) << "x";
    answers.saveAnswer = {wxString::FromUTF8(existing.c_str()), 0};
    // One question per run. No declines the save but brings the cursor back. Yes saves. Cancel
    // neither saves nor brings the cursor back, and shows one message.
    struct {
        std::deque<int> replies;
        bool saved;
        bool cursor;
        size_t messages;
    } cases[] = {
        {{wxID_NO}, false, true, 0},
        {{wxID_YES}, true, true, 0},
        {{wxID_CANCEL}, false, false, 1},
    };
    for (const auto& c : cases) {
        f_workState = 0;
        f_showCursor = false;
        answers.messages.clear();
        answers.questionReplies = c.replies;
        menu(WyrleFrame::idFileSaveAs);
        EXPECT_EQ(f_workState.load() == kWorkSave, c.saved);
        EXPECT_EQ(f_showCursor.load(), c.cursor);
        EXPECT_EQ(answers.messages.size(), c.messages);
    }
    EXPECT_EQ(answers.questions, 3);
    // A cancelled dialog requests nothing and brings the cursor back.
    answers.saveAnswer = {};
    f_workState = 0;
    f_showCursor = false;
    frame->SaveDialog();
    EXPECT_EQ(f_workState.load(), 0);
    EXPECT_TRUE(f_showCursor.load());
}

TEST_F(ToolWindow, SaveFindsFilesWithNonAsciiNames) {
    // The existence check must find a name made of non-ASCII UTF-8 bytes, so the overwrite
    // question is asked; it is answered No.
    const std::string existing = scratch.path("\xC3\xA9t\xC3\xA9.png");
    std::ofstream(existing) << "x";
    answers.saveAnswer = {wxString::FromUTF8(existing.c_str()), 0};
    answers.questionReplies = {wxID_NO};
    menu(WyrleFrame::idFileSaveAs);
    EXPECT_EQ(answers.questions, 1);
    EXPECT_EQ(f_workState.load(), 0);
}

TEST_F(ToolWindow, OpenBackLayerHandsThePictureToTheEngine) {
    // The first open dialog yields no picture, so nothing is requested and f_fixedLoadPic stays
    // false.
    menu(WyrleFrame::ID_MENUITEMOPENBACKLAYER);
    EXPECT_EQ(answers.openDialogs, 1);
    EXPECT_EQ(f_workState.load(), 0);
    EXPECT_FALSE(f_fixedLoadPic.load());

    // A chosen picture sets f_fixedLoadPic, the back-layer file name and a load request, and
    // leaves the cursor hidden.
    answers.openPath = "/pics/back.png";
    f_showCursor = false;
    menu(WyrleFrame::ID_MENUITEMOPENBACKLAYER);
    EXPECT_TRUE(f_fixedLoadPic.load());
    EXPECT_EQ(f_loadFileBcg.get(), "/pics/back.png");
    EXPECT_EQ(f_workState.load(), kWorkLoad);
    EXPECT_FALSE(f_showCursor.load());
}

TEST_F(ToolWindow, HelpOpensTheManualWithOneArgument) {
    putManual();
    // The opener records its arguments, one per line.
    const std::string record = scratch.path("opened.txt");
    const std::string opener = scratch.path("opener.sh");
    // The script writes to a temporary file and renames it, so the test never reads a half-written
    // record.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << record << ".tmp'\nmv '"
                          << record << ".tmp' '" << record << "'\n";
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    // opener is static. The saved value is put back right after the command, so later tests use
    // the usual one.
    const wxString saved = WyrleFrame::opener;
    WyrleFrame::opener = wxString::FromUTF8(opener.c_str());
    menu(wxID_HELP);
    WyrleFrame::opener = saved;
    std::string line, all;
    // The opener runs on its own, so the record is polled every 50 ms for up to 5 seconds.
    for (int i = 0; i < 100 && all.empty(); ++i) {
        wxMilliSleep(50);
        std::ifstream in(record);
        while (std::getline(in, line))
            all += line + "\n";
    }
    // Exactly one argument: the manual under the working directory's Documents folder.
    EXPECT_EQ(all, std::string(wxGetCwd().utf8_str()) + "/Documents/Wyrle_Manual_v1.5_Win.pdf\n");
    // manualPath leaves spaces and quotes in the folder untouched.
    EXPECT_EQ(toolwindow::manualPath("/a b/\"c\""), "/a b/\"c\"/Documents/Wyrle_Manual_v1.5_Win.pdf");
}

TEST_F(ToolWindow, HelpWithoutAnOpenerSaysSoInOneLineAndShowsNothing) {
    putManual();
    const wxString saved = WyrleFrame::opener;
    // Two ways the opener can be missing: an absolute path that does not exist, and a bare name
    // not found on the search path.
    for (const char* missing : {"/nonexistent/xdg-open", "wyrle-no-such-opener"}) {
        SCOPED_TRACE(missing);
        WyrleFrame::opener = missing;
        for (const long id : {static_cast<long>(wxID_HELP), WyrleFrame::ID_MENUONLINE}) {
            // stderr is captured per command, and each command must print exactly one line naming
            // the opener.
            testing::internal::CaptureStderr();
            menu(id);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find(std::string("cannot open")), std::string::npos) << said;
            EXPECT_NE(said.find(missing), std::string::npos) << said;
        }
    }
    WyrleFrame::opener = saved;
    EXPECT_TRUE(answers.messages.empty());
    // findProgram finds sh on the search path and rejects an empty name.
    EXPECT_TRUE(toolwindow::findProgram("sh"));
    EXPECT_FALSE(toolwindow::findProgram(""));
}

// The opener would start and say nothing about a missing file: Help, F1 (the
// drawing window's key reaches HelpSelected) and the online item tell where
// the manual was looked for, and start nothing.
TEST_F(ToolWindow, HelpWithoutTheManualSaysWhereItWasLookedFor) {
    // No manual is put in place here. The script would leave started.txt behind if it were ever
    // run.
    const std::string started = scratch.path("started.txt");
    const std::string opener = scratch.path("opener.sh");
    std::ofstream(opener) << "#!/bin/sh\necho started > '" << started << "'\n";
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    const wxString saved = WyrleFrame::opener;
    WyrleFrame::opener = wxString::FromUTF8(opener.c_str());
    menu(wxID_HELP);
    frame->HelpSelected();
    menu(WyrleFrame::ID_MENUONLINE);
    WyrleFrame::opener = saved;
    const wxString message =
        "Info: The manual could not be found: " + wxGetCwd() + "/Documents/Wyrle_Manual_v1.5_Win.pdf";
    // Each of the three commands shows the same Info message with the full path that was looked
    // for.
    EXPECT_EQ(answers.messages, std::vector<wxString>(3, message));
    // Gives an opener that was wrongly started time to write its file before the check.
    wxMilliSleep(300);
    EXPECT_FALSE(svctest::exists(started));
}

// --- Placement, idle and closing --------------------------------------------

namespace {

// Runs the GUI's events until `done` holds; false after five seconds.
bool runEventsUntil(const std::function<bool()>& done) {
    // Polls up to 500 times, 10 ms apart. wxYield lets timers and pending events run between
    // checks.
    for (int i = 0; i < 500 && !done(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    return done();
}

}  // namespace

// On a bare server a frame is the window itself, at the place it was moved
// to; its client area starts below the menu bar.
TEST_F(ToolWindow, ARestInAZoneSnapsOnceAtTheNextIdle) {
    frame->Show(true);
    // Offset from the frame's position to its client area, used to compare with the positions
    // published for the engine.
    const wxPoint offset = frame->clientOffset();
    // The first rest finds home (where start-up put the window) and asks nothing.
    frame->snapAtRest();
    EXPECT_FALSE(bMove.load());
    const wxPoint home = frame->GetPosition();

    // Dropped near home: home, at the next idle event.
    frame->Move(home + wxPoint(10, 10));
    // A drop 10 pixels off home in both directions falls in home's zone. The snap is only
    // requested here, with moveTo holding the target.
    frame->snapAtRest();
    ASSERT_TRUE(bMove.load());
    int x, y;
    moveTo.get(x, y);
    EXPECT_EQ(wxPoint(x, y), home);
    wxIdleEvent idle;
    // The idle handler carries out the pending move, clears bMove and publishes the new client
    // position.
    frame->OnIdle(idle);
    EXPECT_EQ(frame->GetPosition(), home);
    EXPECT_FALSE(bMove.load());
    EXPECT_EQ(gGuiPositionX.load(), home.x + offset.x);
    // Its own rest there asks nothing more.
    frame->snapAtRest();
    EXPECT_FALSE(bMove.load());

    // Dropped left of the drawing window and a little lower: its frame goes
    // left of the drawing window's, the tops level.
    gBasePositionX = 800;
    gBasePositionY = 300;
    gBaseFramePosition.set(799, 280);
    frame->Move(wxPoint(600, 310) - offset);
    // The tool window's frame width, borders included, which must be at least its client width.
    const int width = gtkwindow::frameRect(frame->GetHandle()).width;
    EXPECT_GE(width, frame->GetClientSize().x);
    frame->snapAtRest();
    ASSERT_TRUE(bMove.load());
    moveTo.get(x, y);
    // Snapped so its frame's right edge meets the drawing window's frame: x = 799 - width and y =
    // 280, with the tops level.
    EXPECT_EQ(wxPoint(x, y), wxPoint(799 - width, 280));

    // A rest outside every zone clears a pending request.
    frame->Move(600, 600);
    frame->snapAtRest();
    EXPECT_FALSE(bMove.load());
}

// A desktop with a top panel keeps the window below it: the snap lands
// elsewhere. That must not ask for the same snap again (it would, for ever).
TEST_F(ToolWindow, ASnapTheWindowManagerRefusedIsNotAskedForAgain) {
    frame->Show(true);
    frame->snapAtRest();
    const wxPoint home = frame->GetPosition();
    wxIdleEvent idle;
    // Dropped 5 right and 12 down from home, which requests a snap home that is then carried out
    // at idle.
    frame->Move(home + wxPoint(5, 12));
    frame->snapAtRest();
    ASSERT_TRUE(bMove.load());
    frame->OnIdle(idle);
    // The window manager puts it lower instead, and says so more than once.
    for (int i = 0; i < 3; ++i) {
        // The window manager leaves the window 6 pixels below home. Resting there must not ask for
        // home again, on each of three rests.
        frame->Move(home + wxPoint(0, 6));
        frame->snapAtRest();
        EXPECT_FALSE(bMove.load()) << "rest " << i;
        frame->OnIdle(idle);
    }
    // Nudged by the user, it snaps again.
    frame->Move(home + wxPoint(3, 9));
    // A different spot counts as a new drop, so the snap is asked for again.
    frame->snapAtRest();
    EXPECT_TRUE(bMove.load());
}

// The snap waits until the window has stopped moving and the button is up:
// a window manager that is still dragging the window ignores a move.
TEST_F(ToolWindow, AMoveReportIsSnappedOnlyOnceTheWindowRests) {
    frame->Show(true);
    // Waits until the rest timer started by showing the window has run out, so the move below
    // starts a fresh watch.
    ASSERT_TRUE(runEventsUntil([&] { return !frame->restTimer.IsRunning(); }));
    const wxPoint home = frame->GetPosition();
    frame->Move(home + wxPoint(8, 8));
    wxMoveEvent moved(home + wxPoint(8, 8), frame->GetId());
    moved.SetEventObject(frame);
    // A move event only starts the rest timer; no snap is requested yet.
    frame->GetEventHandler()->ProcessEvent(moved);
    EXPECT_FALSE(bMove.load());
    EXPECT_TRUE(frame->restTimer.IsRunning());
    // At rest it snaps and moves; the rest after its own move ends the watch.
    ASSERT_TRUE(runEventsUntil([&] { return frame->GetPosition() == home && !frame->restTimer.IsRunning(); }))
        << "at " << frame->GetPosition().x << "," << frame->GetPosition().y;
    EXPECT_FALSE(bMove.load());
}

TEST_F(ToolWindow, IdleShowsTheNewArtworksBackgroundAndMode) {
    // A bright background with darken mode, as the engine would leave them for a new artwork.
    f_bcgR = 250;
    f_bcgG = 240;
    f_bcgB = 230;
    f_additive = false;
    f_newArtwork = true;
    wxIdleEvent idle;
    // Idle consumes f_newArtwork, raises f_setPalette and shows the engine's background colour and
    // paint mode on the panel.
    frame->OnIdle(idle);
    EXPECT_FALSE(f_newArtwork.load());
    EXPECT_TRUE(f_setPalette.load());
    EXPECT_TRUE(highlighted(frame->darkenButton) && normal(frame->lightenButton));
    EXPECT_EQ(pictureColour(frame->bcgSwatch), wxColour(250, 240, 230));
}

TEST_F(ToolWindow, OnTopFocusesTheRememberedWindowAndNothingWithoutOne) {
    frame->lightenButton->SetFocus();
    ASSERT_EQ(wxWindow::FindFocus(), frame->lightenButton);
    // With no remembered window, OnTop leaves the focus where it is.
    frame->focusWindow = nullptr;
    frame->OnTop();
    EXPECT_EQ(wxWindow::FindFocus(), frame->lightenButton);
    frame->focusWindow = frame->brushButton;
    frame->OnTop();
    EXPECT_EQ(wxWindow::FindFocus(), frame->brushButton);
}

TEST_F(ToolWindow, EngineOperationsRunOnTheFrameInOrder) {
    std::vector<guibridge::Task> queued;
    // Collects every task the engine side posts instead of running it, so they can be replayed by
    // hand in order.
    guibridge::setPoster([&](guibridge::Task t) { queued.push_back(std::move(t)); });
    BaseApp* thread = BaseApp::Instance();
    ASSERT_EQ(thread->frame, frame);
    // Calls made on BaseApp, as the render thread would make them. Each one posts a task for the
    // frame.
    thread->SliderSize(42);
    thread->SliderEraserSize(9);
    thread->ButtonTextZoom("33 %");
    thread->ZoomMinusClick();
    thread->EraserClick();
    thread->ShowBcgSelected();
    EXPECT_EQ(frame->sliderSize->GetValue(), 100);  // nothing yet on this thread
    // The tasks run in posting order. The label "33 %" is set first, then zoom minus from position
    // 2 gives position 3 and overwrites the label with "70%".
    for (auto& t : queued)
        t();
    EXPECT_EQ(frame->sliderSize->GetValue(), 42);
    EXPECT_EQ(label(frame->labelEraserSize), "9");
    EXPECT_EQ(frame->zoomLabelButton->GetLabel(), "70%");  // the zoom command came after the label
    EXPECT_TRUE(f_eraserz.load());
    EXPECT_TRUE(f_showBcg.load());

    // Hiding and showing the tool window brings back the tools that were open.
    queued.clear();
    // Opens the brush library, so the hide and show can be seen to bring it back.
    click(frame->brushLibraryButton);
    thread->Show(false);
    thread->Show(true);
    // The first queued task is the hide, which closes both tool dialogs. The last is the show,
    // which reopens only the library, since only it was open.
    queued.front()();
    EXPECT_FALSE(frame->saveBrushDialog->IsShown());
    EXPECT_FALSE(frame->gradientDialog->IsShown());
    queued.back()();
    EXPECT_TRUE(frame->saveBrushDialog->IsShown());
    EXPECT_FALSE(frame->gradientDialog->IsShown());
    EXPECT_TRUE(frame->bBrushesShown);
    // Hidden again before the test ends.
    frame->saveBrushDialog->Show(false);
    frame->Show(false);
}
