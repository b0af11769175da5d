/*
 * Builds and runs the floating tool panel of a painting program. The constructor lays out four
 * stacked sections (colour, tools, brush, eraser) and a menu bar, connects every control by ID,
 * creates the companion dialogs, and starts the drawing engine's thread last. Handlers turn each
 * slider position or button press into engine units, store them in shared atomic globals, and
 * raise or request work through `requests`; the engine signals back through flags such as bMove
 * and f_newArtwork, which OnIdle takes. Move reports, a 50 ms rest timer and `docking::toolTarget`
 * decide when the panel snaps beside the drawing window. The pure helpers in `toolwindow` compute
 * zoom labels, save filters and proposals, slider positions and size steps.
 */
#include "gui/WyrleMain.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/BaseApp.h"
#include "core/FileNames.h"
#include "core/Requests.h"
#include "core/WyrleGlobals.h"
#include "framework/ofAppGlutWindow.h"
#include "framework/ofMath.h"
#include "gui/AboutDialog.h"
#include "gui/DialogKit.h"
#include "gui/ExportDialog.h"
#include "gui/GradientDialog.h"
#include "gui/GuiPrompts.h"
#include "gui/LoadDial.h"
#include "gui/NewDial.h"
#include "gui/SaveBrushDialog.h"
#include "gui/SettingsDialog.h"
#include "platform/gtkwindow.h"
#include "services/Log.h"

// Identifiers come from wxNewId() in this order during static initialisation.
const long WyrleFrame::ID_STATICTEXT17 = wxNewId();
// Each ID is only guaranteed to be distinct from the others; nothing may depend on its numeric
// value, which follows from the order of these definitions.
const long WyrleFrame::ID_BITMAPBUTTON1 = wxNewId();
const long WyrleFrame::ID_BITMAPBUTTON2 = wxNewId();
const long WyrleFrame::ID_COLOR_BUTTON = wxNewId();
const long WyrleFrame::ID_GRADIENT_BUTTON = wxNewId();
const long WyrleFrame::ID_STATICLINE4 = wxNewId();
const long WyrleFrame::ID_BUTTON5 = wxNewId();
const long WyrleFrame::ID_BUTTON1 = wxNewId();
const long WyrleFrame::ID_STATICTEXT1 = wxNewId();
const long WyrleFrame::ID_SLIDERCOLOR = wxNewId();
const long WyrleFrame::ID_STATICTEXTCOLOR = wxNewId();
const long WyrleFrame::ID_STATICTEXT3 = wxNewId();
const long WyrleFrame::ID_SLIDERSATURATION = wxNewId();
const long WyrleFrame::ID_STATICTEXTSATURATION = wxNewId();
const long WyrleFrame::ID_STATICTEXT2 = wxNewId();
const long WyrleFrame::ID_SLIDERLUM = wxNewId();
const long WyrleFrame::ID_STATICTEXTLUM = wxNewId();
const long WyrleFrame::ID_STATICTEXT16 = wxNewId();
const long WyrleFrame::ID_SLIDEROPACITY = wxNewId();
const long WyrleFrame::ID_STATICTEXTOPACITY = wxNewId();
const long WyrleFrame::ID_STATICLINE1 = wxNewId();
const long WyrleFrame::ID_STATICTEXT18 = wxNewId();
const long WyrleFrame::ID_BUTTONBRUSH = wxNewId();
const long WyrleFrame::ID_BUTTONERASER = wxNewId();
const long WyrleFrame::ID_BUTTONZOOMMINUS = wxNewId();
const long WyrleFrame::ID_BUTTONTEXTZOOM = wxNewId();
const long WyrleFrame::ID_BUTTONZOOMPLUS = wxNewId();
const long WyrleFrame::ID_BITMAPBUTTONUNDO = wxNewId();
const long WyrleFrame::ID_BITMAPBUTTONREDO = wxNewId();
const long WyrleFrame::ID_BUTTONCLEAR = wxNewId();
const long WyrleFrame::ID_STATICLINE2 = wxNewId();
const long WyrleFrame::ID_STATICTEXT19 = wxNewId();
const long WyrleFrame::ID_BUTTONWYRLE = wxNewId();
const long WyrleFrame::ID_BUTTONFOLLOW = wxNewId();
const long WyrleFrame::ID_BUTTONRIBBON = wxNewId();
const long WyrleFrame::ID_BITMAPBUTTON3 = wxNewId();
const long WyrleFrame::ID_STATICTEXT4 = wxNewId();
const long WyrleFrame::ID_SLIDERSIZE = wxNewId();
const long WyrleFrame::ID_STATICTEXTSIZE = wxNewId();
const long WyrleFrame::ID_STATICTEXT22 = wxNewId();
const long WyrleFrame::ID_SLIDERWIDTH = wxNewId();
const long WyrleFrame::ID_STATICTEXTWIDTH = wxNewId();
const long WyrleFrame::ID_STATICTEXT23 = wxNewId();
const long WyrleFrame::ID_SLIDERSTEP = wxNewId();
const long WyrleFrame::ID_STATICTEXTSTEP = wxNewId();
const long WyrleFrame::ID_STATICLINE8 = wxNewId();
const long WyrleFrame::ID_STATICTEXT5 = wxNewId();
const long WyrleFrame::ID_SLIDERSOFT = wxNewId();
const long WyrleFrame::ID_STATICTEXT14 = wxNewId();
const long WyrleFrame::ID_STATICTEXT21 = wxNewId();
const long WyrleFrame::ID_SLIDERSPEED = wxNewId();
const long WyrleFrame::ID_STATICTEXTSPEED = wxNewId();
const long WyrleFrame::ID_STATICTEXT6 = wxNewId();
const long WyrleFrame::ID_SLIDERCENTER = wxNewId();
const long WyrleFrame::ID_STATICTEXT15 = wxNewId();
const long WyrleFrame::ID_STATICTEXT7 = wxNewId();
const long WyrleFrame::ID_SLIDERFOCUS = wxNewId();
const long WyrleFrame::ID_STATICTEXTFOCUS = wxNewId();
const long WyrleFrame::ID_STATICTEXT8 = wxNewId();
const long WyrleFrame::ID_SLIDERCHAOS = wxNewId();
const long WyrleFrame::ID_STATICTEXTCHAOS = wxNewId();
const long WyrleFrame::ID_STATICTEXT9 = wxNewId();
const long WyrleFrame::ID_SLIDERNOISE = wxNewId();
const long WyrleFrame::ID_STATICTEXTNOISE = wxNewId();
const long WyrleFrame::ID_STATICLINE6 = wxNewId();
const long WyrleFrame::ID_STATICTEXT11 = wxNewId();
const long WyrleFrame::ID_SLIDERDETAIL = wxNewId();
const long WyrleFrame::ID_STATICTEXTDETAIL = wxNewId();
const long WyrleFrame::ID_STATICTEXT10 = wxNewId();
const long WyrleFrame::ID_SLIDERFADE = wxNewId();
const long WyrleFrame::ID_STATICTEXTFADE = wxNewId();
const long WyrleFrame::ID_BUTTONFILL = wxNewId();
const long WyrleFrame::ID_BUTTONSMOOTH = wxNewId();
const long WyrleFrame::ID_STATICLINE3 = wxNewId();
const long WyrleFrame::ID_STATICTEXT20 = wxNewId();
const long WyrleFrame::ID_STATICTEXT12 = wxNewId();
const long WyrleFrame::ID_SLIDERERASERSIZE = wxNewId();
const long WyrleFrame::ID_STATICTEXTERASERSIZE = wxNewId();
const long WyrleFrame::ID_STATICTEXT13 = wxNewId();
const long WyrleFrame::ID_SLIDERERASEROPACITY = wxNewId();
const long WyrleFrame::ID_STATICTEXTERASEROPACITY = wxNewId();

// The menu IDs come from the same counter, after every control ID above, so no menu item shares an
// ID with a panel control.
const long WyrleFrame::idFileLoad = wxNewId();
const long WyrleFrame::idFileSave = wxNewId();
const long WyrleFrame::idFileSaveAs = wxNewId();
const long WyrleFrame::ID_MENUITEMOPENBACKLAYER = wxNewId();
const long WyrleFrame::idFileExport = wxNewId();
const long WyrleFrame::idFileQuit = wxNewId();
const long WyrleFrame::ID_MENUBRUSH = wxNewId();
const long WyrleFrame::ID_MENUERASER = wxNewId();
const long WyrleFrame::ID_MENUTOOLPLUS = wxNewId();
const long WyrleFrame::ID_MENUTOOLMINUS = wxNewId();
const long WyrleFrame::ID_MENUITEMBRUSHDIAL = wxNewId();
const long WyrleFrame::ID_MENUITEMSHOWLAYERS = wxNewId();
const long WyrleFrame::ID_MENUITEMSHOWBCG = wxNewId();
const long WyrleFrame::ID_MENUITEMCOLLAPSEFRONT = wxNewId();
const long WyrleFrame::ID_MENUITEMCOLLAPSEBACK = wxNewId();
const long WyrleFrame::ID_MENUITEMCLEARBACK = wxNewId();
const long WyrleFrame::ID_MENUUNDO = wxNewId();
const long WyrleFrame::ID_MENUREDO = wxNewId();
const long WyrleFrame::ID_MENUZOOMIN = wxNewId();
const long WyrleFrame::ID_MENUZOOMOUT = wxNewId();
const long WyrleFrame::ID_MENURESETZOOM = wxNewId();
const long WyrleFrame::ID_MENUITEMRESETBRUSH = wxNewId();
const long WyrleFrame::ID_MENUITEMCLEARARTWORK = wxNewId();
const long WyrleFrame::ID_MENUITEMSETUP = wxNewId();
const long WyrleFrame::ID_MENUONLINE = wxNewId();
const long WyrleFrame::idHelpAbout = wxNewId();

MyOfImage brushColor;
MyOfImage brushIconColor;
// Subject of the save dialog's title, read by SaveDialog; when empty, the title reads "Save
// artwork as".
std::string gTitle;

// Only move and idle events are bound statically; every button, slider, menu and close handler is
// connected at run time in connectHandlers.
wxBEGIN_EVENT_TABLE(WyrleFrame, wxFrame)
    EVT_MOVE(WyrleFrame::OnMove)
    EVT_IDLE(WyrleFrame::OnIdle)
wxEND_EVENT_TABLE()

namespace {

// Shared by heading, button and sliderRow, so every section of the panel gets the same background
// and text colours.
const wxColour kPanelColour(104, 100, 96);
const wxColour kHeadingColour(255, 130, 50);
const wxColour kLabelColour(240, 240, 240);
const wxColour kButtonText(0, 0, 0);

// Relative to the working directory; manualPath joins it to the directory it is given.
const char kManual[] = "Documents/Wyrle_Manual_v1.5_Win.pdf";
// proposeSave compares the loaded file's name with this bare name, and places a match in the
// default folder so the save dialog opens there.
const char kNewArtworkName[] = "wyrleArtwork.png";

const long kSliderStyle = wxSL_HORIZONTAL | wxSL_BOTH | wxSL_SELRANGE | wxTAB_TRAVERSAL | wxCLIP_CHILDREN;
const long kSwatchStyle = wxBORDER_DOUBLE | wxTAB_TRAVERSAL | wxCLIP_CHILDREN;
const long kPictureStyle = wxBU_AUTODRAW | wxTAB_TRAVERSAL | wxCLIP_CHILDREN;

// Index 2 is 100%, which ZoomResetClick selects; a lower index zooms in (0 gives 200%) and a
// higher one zooms out (9 gives 5%).
const float kZoomFactors[10] = {2.0f, 1.5f, 1.0f, 0.7f, 0.5f, 0.35f, 0.25f, 0.15f, 0.1f, 0.05f};

// `&&` stops at a failed Create, so Run is called only on a thread that was created.
bool defaultThreadStarter(BaseApp& thread) {
    return thread.Create() == wxTHREAD_NO_ERROR && thread.Run() == wxTHREAD_NO_ERROR;
}

// A function-local static is initialised on first use, so it is ready even when setThreadStarter
// is called during other static initialisation.
WyrleFrame::ThreadStarter& threadStarter() {
    static WyrleFrame::ThreadStarter starter = defaultThreadStarter;
    return starter;
}

// WYRLE_OPENER wins when it is set and non-empty; unset or empty both fall back to xdg-open.
wxString defaultOpener() {
    const char* env = std::getenv("WYRLE_OPENER");
    return (env && *env) ? wxString::FromUTF8(env) : wxString("xdg-open");
}

// GTK pads buttons and sliders far beyond the panel's small fixed sizes, so
// that their labels and troughs vanish; the panel's controls drop the theme's
// padding and minimum sizes.
template <class Control>
const char* compactStyle() {
    // Drops GTK's padding, margins and minimum sizes on every control type except sliders, which
    // get their own rule below.
    return "* { padding: 0; margin: 0; min-height: 0; min-width: 0; }";
}

template <>
const char* compactStyle<wxSlider>() {
    // Sliders take the shared rule from dialogkit, so panel and dialog sliders keep the same
    // compact look.
    return dialogkit::kCompactSliderStyle;
}

// Forwards every constructor argument unchanged to Control, then applies the compact CSS on GTK3
// builds only; in other builds it behaves exactly like Control.
template <class Control>
class Compact : public Control {
public:
    template <class... Args>
    explicit Compact(Args&&... args) : Control(std::forward<Args>(args)...) {
#ifdef __WXGTK3__
        this->GTKApplyCssStyle(compactStyle<Control>());
#endif
    }
};

// The panel's text: a small sans font with Arial's metrics, so the labels
// fit their fixed widths.
wxFont panelFont() { return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial"); }

// A release store: a thread that reads the value with an acquire load also sees every write made
// before the store.
template <class T>
void storeSetting(std::atomic<T>& global, T value) {
    global.store(value, std::memory_order_release);
}

}  // namespace

// Evaluated once during static initialisation, so changing WYRLE_OPENER while the program runs has
// no effect.
wxString WyrleFrame::opener = defaultOpener();

// ---------------------------------------------------------------------------
// Pure helpers

namespace toolwindow {

float zoomFactor(int index) {
    if (index < 0)
        index = 0;
    if (index > 9)
        index = 9;
    return kZoomFactors[index];
}

// Index 5 gives 0.35 × 100 = 35, printed with no decimals as "35%".
wxString zoomLabel(int index) {
    return wxString::Format("%.0f", zoomFactor(index) * 100) + "%";
}

// The extension is compared case-insensitively, and its own type is listed first so the dialog
// opens on that filter; an empty or unknown extension puts PNG first.
wxString saveFileTypes(const wxString& extension) {
    std::string ext = StringToLower(std::string(extension.utf8_str()));
    if (ext == "tga")
        return "TGA files (*.tga)|*.tga|PNG files - Wyrle native format (*.png)|*.png|TIFF files (*.tif)|*.tif|"
               "BMP files (*.bmp)|*.bmp|JPG files (*.jpg)|*.jpg|All files (*.*)|*.*|";
    if (ext == "tif")
        return "TIFF files (*.tif)|*.tif|PNG files - Wyrle native format (*.png)|*.png|TGA files (*.tga)|*.tga|"
               "BMP files (*.bmp)|*.bmp|JPG files (*.jpg)|*.jpg|All files (*.*)|*.*|";
    if (ext == "bmp")
        return "BMP files (*.bmp)|*.bmp|PNG files - Wyrle native format (*.png)|*.png|TGA files (*.tga)|*.tga|"
               "TIFF files (*.tif)|*.tif|JPG files (*.jpg)|*.jpg|All files (*.*)|*.*|";
    if (ext == "jpg")
        return "JPG files (*.jpg)|*.jpg|PNG files - Wyrle native format (*.png)|*.png|TGA files (*.tga)|*.tga|"
               "TIFF files (*.tif)|*.tif|BMP files (*.bmp)|*.bmp|All files (*.*)|*.*|";
    return "PNG files - Wyrle native format (*.png)|*.png|TGA files (*.tga)|*.tga|TIFF files (*.tif)|*.tif|"
           "BMP files (*.bmp)|*.bmp|JPG files (*.jpg)|*.jpg|All files (*.*)|*.*|";
}

// Save As after an earlier save proposes that earlier path and its extension. Otherwise the loaded
// file's path is proposed, with an extension only when the name holds a dot, and the new-artwork
// placeholder is moved into the default folder.
SaveProposal proposeSave(bool saveAs, const wxString& saveFile, const wxString& loadFile) {
    SaveProposal p;
    if (saveAs) {
        p.path = saveFile;
        p.extension = wxFileName(saveFile).GetExt();
        return p;
    }
    p.extension = loadFile.Contains(".") ? wxFileName(loadFile).GetExt() : wxString();
    p.path = loadFile;
    if (loadFile == kNewArtworkName)
        p.path = wxFileName(prompts::defaultFolder(), kNewArtworkName).GetFullPath();
    return p;
}

// A wildcard alternates description and pattern, so filter i's pattern is element 2i + 1. For
// example, filter 0 of the TGA list yields "*.tga", and "art" becomes "art.tga". The path is
// returned unchanged when it is empty, already has an extension, the index is negative or past the
// list, or the pattern is "*.*".
wxString withTypeExtension(const wxString& path, const wxString& wildcard, int filterIndex) {
    wxFileName name(path);
    if (path.empty() || name.HasExt() || filterIndex < 0)
        return path;
    wxArrayString parts = wxSplit(wildcard, '|', '\0');
    size_t at = static_cast<size_t>(filterIndex) * 2 + 1;
    if (at >= parts.size())
        return path;
    // Only the first of several ';'-separated patterns supplies the extension.
    wxString pattern = parts[at].BeforeFirst(';');
    if (!pattern.StartsWith("*.") || pattern == "*.*")
        return path;
    return path + pattern.Mid(1);
}

wxString saveDialogTitle(const wxString& subject) {
    return subject.empty() ? wxString(_("Save artwork as")) : wxString::Format(_("Save %s file"), subject);
}

// wxFileName(cwd, "") treats cwd as a directory, and GetPathWithSep appends the separator, so
// "/opt/app" becomes "/opt/app/Documents/Wyrle_Manual_v1.5_Win.pdf".
wxString manualPath(const wxString& cwd) {
    return wxFileName(cwd, "").GetPathWithSep() + kManual;
}

// A name containing a slash is tested as a path in its own right; a bare name is looked up in each
// PATH directory in turn. An empty name is never found.
bool findProgram(const wxString& program) {
    if (program.empty())
        return false;
    if (program.Contains("/"))
        return wxFileName::IsFileExecutable(program);
    wxPathList path;
    path.AddEnvList("PATH");
    for (const wxString& dir : path)
        if (wxFileName::IsFileExecutable(wxFileName(dir, program).GetFullPath()))
            return true;
    return false;
}

// Converts an RGB colour to HSL components between 0 and 1, then scales them to the sliders'
// 0..240 range. Pure red gives hue 0, saturation 240 and luminance 120. A hue near 1 would round
// to 240, so it is held at 239, the hue slider's maximum.
void sliderPositions(int r, int g, int b, int& hue, int& sat, int& lum) {
    float h = 0, s = 0, l = 0;
    WyrleFrame::RGB_2_HSL(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), h, s, l);
    hue = static_cast<int>(std::round(h * 240));
    if (hue > 239)
        hue = 239;
    sat = static_cast<int>(std::round(s * 240));
    lum = static_cast<int>(std::round(l * 240));
}

// The step is 2% of the value plus one, truncated: 100 steps by 3 (to 103 or 97), 10 steps by 1,
// and 300 steps by 7 but is held at hi. Only the bound in the direction of travel is applied.
float toolSizeStep(float value, bool up, float lo, float hi) {
    int step = static_cast<int>(static_cast<double>(value) * 0.02 + 1.0);
    float next = up ? value + step : value - step;
    if (up && next > hi)
        next = hi;
    if (!up && next < lo)
        next = lo;
    return next;
}

}  // namespace toolwindow

// Each char is cast to unsigned char first, because std::tolower is undefined for negative values
// other than EOF.
std::string StringToLower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// ---------------------------------------------------------------------------
// Construction

void WyrleFrame::setThreadStarter(ThreadStarter starter) {
    // An empty function restores the default starter instead of leaving an empty one to be called.
    threadStarter() = starter ? std::move(starter) : ThreadStarter(defaultThreadStarter);
}

WyrleFrame::WyrleFrame(wxWindow* parent, wxWindowID)
    : focusWindow(nullptr),
      newDial(nullptr),
      loadDial(nullptr),
      exportDialog(nullptr),
      settingsDialog(nullptr),
      gradientDialog(nullptr),
      aboutDialog(nullptr),
      saveBrushDialog(nullptr),
      openFileDialog(nullptr),
      brushSection(nullptr),
      eraserSection(nullptr),
      bGradientMode(false),
      bFill(true),
      bSmooth(true),
      bBrushesShown(false),
      bGradientShown(false),
      bColorDialogLatch(false),
      swatchColor(244, 78, 21),
      highlightColor(245, 180, 110),
      normalColor(240, 240, 240),
      log(nullptr),
      baseApp(nullptr),
      homeKnown(false) {
    // GTK drops the caption of a frame with wxBORDER_NONE, so it is left out.
    Create(parent, wxID_ANY, _("Wyrle"), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxCLIP_CHILDREN | wxFRAME_NO_TASKBAR);
    // The timer's events go to this frame and are bound by the timer's own ID, so they reach
    // OnRestTimer and no other handler.
    restTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &WyrleFrame::OnRestTimer, this, restTimer.GetId());
    // A first limit for the layout; it is widened at 493 once the sizer knows how much room the
    // content needs.
    SetMaxSize(wxSize(194, 720));
    SetForegroundColour(kPanelColour);
    SetBackgroundColour(kPanelColour);
    SetFont(panelFont());
    // The frame is not shown yet, so moveFrameTo only records the client position (the offset is
    // zero) and starts the rest timer. OnRestTimer stops that timer while the frame stays hidden.
    moveFrameTo(4 * f_borderHeight.load(), 6 * f_borderHeight.load() - 2);

    // The sections stack top to bottom in call order, and each stores the control pointers that
    // the handlers use later.
    wxBoxSizer* root = new wxBoxSizer(wxVERTICAL);
    buildColourSection(root);
    buildToolsSection(root);
    buildBrushSection(root);
    buildEraserSection(root);
    SetSizer(root);

    // Must come before 532–534, which check the menu items whose pointers buildMenuBar stores.
    buildMenuBar();

    // Created once and reused by OnMenuItemOpenBackLayerSelected, so it keeps its directory
    // between opens.
    openFileDialog = new wxFileDialog(this, _("Select file"), prompts::defaultFolder(), wxEmptyString,
                                      wxFileSelectorDefaultWildcardStr, wxFD_OPEN);
    root->Fit(this);
    // GTK's text and controls can need a little more than the panel was
    // drawn for; the limit never cuts into the content.
    const wxSize least = root->GetMinSize();
    // Takes whichever is larger on each axis: the drawn 194×720, or what the sizer needs for the
    // toolkit's fonts and padding.
    SetMaxSize(wxSize(std::max(194, least.x), std::max(720, least.y)));
    root->SetSizeHints(this);

    // Connect routes by control ID, so each handler reaches the control created with that ID in
    // the build methods.
    connectHandlers();

    // Must exist before 509 and 530 hand it to saveBrushDialog and give it the address of
    // bGradientShown.
    gradientDialog = new GradientDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    newDial = new NewDial(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    bGradientMode = false;
    bFill = true;
    bSmooth = true;
    loadDial = new LoadDial(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    exportDialog = new ExportDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    settingsDialog = new SettingsDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    aboutDialog = new AboutDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    saveBrushDialog = new SaveBrushDialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);

    // saveBrushDialog gets the gradient dialog, this frame and the IDs of the colour and gradient
    // buttons.
    saveBrushDialog->gradientDialog = gradientDialog;
    saveBrushDialog->frame = this;
    saveBrushDialog->gradientButtonId = ID_GRADIENT_BUTTON;
    saveBrushDialog->colorButtonId = ID_COLOR_BUTTON;

    highlightColor = wxColour(245, 180, 110);
    normalColor = wxColour(240, 240, 240);
    swatchColor = wxColour(244, 78, 21);
    // Paints the swatch with the same colour swatchColor holds, and backgroundColorBitmap paints
    // the small swatch from the f_bcg globals.
    paintSwatch(colorSwatch, 50, 37, swatchColor);
    backgroundColorBitmap();

    // Owned by the frame and deleted in the destructor.
    log = new Log("WyrleMain.log", false);
    // Whatever had focus when the panel was built; OnTop gives focus back to it.
    focusWindow = wxWindow::FindFocus();

    // Starts with no snap request pending, so the first idle event moves nothing.
    bMove.store(false);
    // Fill starts on, and the Step slider is enabled only while fill is off (see OnButton4Click).
    // The eraser rows stay hidden because the brush is the first tool.
    sliderStep->Disable();
    eraserSection->ShowItems(false);
    Layout();
    bBrushesShown = false;
    bColorDialogLatch = false;
    bGradientShown = false;
    // The dialog shares the frame's bGradientShown flag through this pointer, rather than keeping
    // a copy of its own.
    gradientDialog->frameGradientShown = &bGradientShown;
    openFileDialog->SetDirectory(prompts::defaultFolder());
    // Matches the starting states: layers shown, brush library closed, back layer hidden.
    menuLayers->Check(true);
    menuBrushes->Check(false);
    menuBackLayer->Check(false);

    // Runs last, so every control, dialog and pointer the engine side may reach is already in
    // place when its thread starts.
    startRenderThread();
}

void WyrleFrame::startRenderThread() {
    // baseApp->frame and saveBrushDialog->baseApp are set before the thread runs, so the new
    // thread sees both from its first step.
    baseApp = BaseApp::Instance();
    saveBrushDialog->baseApp = baseApp;
    baseApp->frame = this;
    if (!threadStarter()(*baseApp)) {
        std::fprintf(stderr, "Wyrle: the drawing window could not be started.\n");
        prompts::message(_("The drawing window could not be started."), _("Info"));
        // _exit ends the process at once, without atexit handlers or static destructors, after the
        // message has been shown.
        _exit(1);
    }
}

WyrleFrame::~WyrleFrame() {
    // The dialogs and controls are child windows that wxWidgets destroys with the frame; only the
    // Log is deleted by hand.
    delete log;
}

wxStaticText* WyrleFrame::heading(long id, const wxString& text) {
    // Every section title shares the panel font and the orange heading colour.
    wxStaticText* t = new wxStaticText(this, id, text, wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT");
    t->SetFont(panelFont());
    t->SetForegroundColour(kHeadingColour);
    return t;
}

wxButton* WyrleFrame::button(long id, const wxString& text, const wxSize& size, const wxColour& background) {
    // Compact strips GTK's padding so the label fits the small fixed size. The background colour
    // marks selection: highlightColor for the chosen button, normalColor for the rest.
    wxButton* b = new Compact<wxButton>(this, id, text, wxDefaultPosition, size, 0, wxDefaultValidator, "ID_BUTTON");
    b->SetFont(panelFont());
    b->SetForegroundColour(kButtonText);
    b->SetBackgroundColour(background);
    return b;
}

wxBitmapButton* WyrleFrame::pictureButton(long id, const char* file) {
    // Left as an invalid bitmap when the file is missing or unreadable, which gives a blank
    // button.
    wxBitmap picture;
    {
        // A missing picture only leaves the button blank.
        wxLogNull quiet;
        wxImage image;
        if (image.LoadFile(file, wxBITMAP_TYPE_ANY) && image.IsOk())
            picture = wxBitmap(image);
    }
    wxBitmapButton* b = new Compact<wxBitmapButton>(this, id, picture, wxDefaultPosition, wxSize(23, 23), kPictureStyle,
                                           wxDefaultValidator, "ID_BITMAPBUTTON");
    return b;
}

// Builds one row of name label, slider and value label. The new slider and value label are written
// through the reference parameters so the caller's members point at them, and the value label
// starts with the slider's initial value.
wxSizer* WyrleFrame::sliderRow(long nameId, const wxString& name, int nameWidth, bool alignRight, long sliderId,
                               int value, int minValue, int maxValue, const wxSize& size, int sliderRightBorder,
                               long valueId, wxSlider*& slider, wxStaticText*& valueLabel) {
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* nameLabel = new wxStaticText(this, nameId, name, wxDefaultPosition, wxSize(nameWidth, -1),
                                               alignRight ? (wxALIGN_RIGHT | wxST_NO_AUTORESIZE) : 0,
                                               "ID_STATICTEXT");
    nameLabel->SetFont(panelFont());
    nameLabel->SetForegroundColour(kLabelColour);
    // Where "Arial" falls back to a wider font the label grows rather than
    // cutting its text off.
    const int textWidth = nameLabel->GetTextExtent(name).x;
    if (textWidth > nameWidth)
        nameLabel->SetInitialSize(wxSize(textWidth, -1));
    row->Add(nameLabel, 0, wxTOP | wxRIGHT | wxALIGN_CENTER_VERTICAL, 1);
    // The initial value and range passed here are the ones the handler's ofMap expects, so the
    // first scroll event starts from a consistent position.
    slider = new Compact<wxSlider>(this, sliderId, value, minValue, maxValue, wxDefaultPosition, size, kSliderStyle,
                          wxDefaultValidator, "ID_SLIDER");
    row->Add(slider, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, sliderRightBorder);
    valueLabel = new wxStaticText(this, valueId, wxString::Format("%i", value), wxDefaultPosition,
                                  wxDefaultSize, 0, "ID_STATICTEXT");
    valueLabel->SetFont(panelFont());
    valueLabel->SetForegroundColour(kLabelColour);
    row->Add(valueLabel, 0, wxTOP | wxALIGN_CENTER_VERTICAL, 1);
    return row;
}

void WyrleFrame::buildColourSection(wxBoxSizer* root) {
    wxBoxSizer* section = new wxBoxSizer(wxVERTICAL);
    // colorHeading and the other controls are members, so later handlers can enable, recolour or
    // relabel them.
    colorHeading = heading(ID_STATICTEXT17, _("Color"));
    section->Add(colorHeading, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 6);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* swatches = new wxBoxSizer(wxVERTICAL);
    colorSwatch = new Compact<wxBitmapButton>(this, ID_BITMAPBUTTON1, wxNullBitmap, wxDefaultPosition, wxSize(50, 37),
                                     kSwatchStyle, wxDefaultValidator, "ID_BITMAPBUTTON1");
    colorSwatch->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));
    swatches->Add(colorSwatch, 0, wxRIGHT, 3);
    bcgSwatch = new Compact<wxBitmapButton>(this, ID_BITMAPBUTTON2, wxNullBitmap, wxDefaultPosition, wxSize(50, 14),
                                   kSwatchStyle, wxDefaultValidator, "ID_BITMAPBUTTON2");
    bcgSwatch->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));
    swatches->Add(bcgSwatch, 0, 0, 0);
    row->Add(swatches, 0, wxALIGN_BOTTOM, 0);

    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* source = new wxBoxSizer(wxHORIZONTAL);
    // Color starts highlighted and Gradient plain, matching bGradientMode false. Lighten likewise
    // starts highlighted over Darken.
    colorButton = button(ID_COLOR_BUTTON, _("Color"), wxSize(53, 23), highlightColor);
    source->Add(colorButton, 0, 0, 0);
    gradientButton = button(ID_GRADIENT_BUTTON, _("Gradient"), wxSize(53, 23), normalColor);
    source->Add(gradientButton, 0, wxBOTTOM, 3);
    buttons->Add(source, 0, 0, 0);
    staticLine4 = new wxStaticLine(this, ID_STATICLINE4, wxDefaultPosition, wxSize(104, 1), wxLI_HORIZONTAL,
                                   "ID_STATICLINE4");
    // Created and added to the sizer, but hidden from the start.
    staticLine4->Hide();
    buttons->Add(staticLine4, 0, 0, 0);
    wxBoxSizer* mode = new wxBoxSizer(wxHORIZONTAL);
    lightenButton = button(ID_BUTTON5, _("Lighten"), wxSize(53, 23), highlightColor);
    mode->Add(lightenButton, 0, 0, 0);
    darkenButton = button(ID_BUTTON1, _("Darken"), wxSize(53, 23), normalColor);
    mode->Add(darkenButton, 0, wxTOP, 3);
    buttons->Add(mode, 0, 0, 0);
    row->Add(buttons, 0, wxLEFT, 5);
    section->Add(row, 0, wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 8);

    wxBoxSizer* hsl = new wxBoxSizer(wxVERTICAL);
    // Hue runs 0..239 while saturation and luminance run 0..240, matching the clamp in
    // toolwindow::sliderPositions.
    hsl->Add(sliderRow(ID_STATICTEXT1, _("Hue"), 35, true, ID_SLIDERCOLOR, 10, 0, 239, wxSize(124, 22), 0,
                       ID_STATICTEXTCOLOR, sliderColor, labelColor),
             0, wxTOP, 2);
    hsl->Add(sliderRow(ID_STATICTEXT3, _("Sat"), 35, true, ID_SLIDERSATURATION, 218, 0, 240, wxSize(124, 22), 0,
                       ID_STATICTEXTSATURATION, sliderSaturation, labelSaturation),
             0, 0, 0);
    hsl->Add(sliderRow(ID_STATICTEXT2, _("Lum"), 35, true, ID_SLIDERLUM, 125, 0, 240, wxSize(124, 22), 0,
                       ID_STATICTEXTLUM, sliderLum, labelLum),
             0, 0, 0);
    section->Add(hsl, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    // The engine paints at 40 from its set-up on; the slider shows that.
    section->Add(sliderRow(ID_STATICTEXT16, _("Opacity"), 36, false, ID_SLIDEROPACITY, 40, 1, 100, wxSize(124, 22),
                           1, ID_STATICTEXTOPACITY, sliderOpacity, labelOpacity),
                 0, wxRIGHT | wxALIGN_CENTER_HORIZONTAL, 5);
    root->Add(section, 0, wxALIGN_CENTER_HORIZONTAL, 0);
}

void WyrleFrame::buildToolsSection(wxBoxSizer* root) {
    wxBoxSizer* section = new wxBoxSizer(wxVERTICAL);
    // A full-width divider, 180 pixels wide, above the Tools heading.
    staticLine1 = new wxStaticLine(this, ID_STATICLINE1, wxDefaultPosition, wxSize(180, 1), wxLI_HORIZONTAL,
                                   "ID_STATICLINE1");
    staticLine1->SetBackgroundColour(wxColour(0, 255, 255));
    section->Add(staticLine1, 0, wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    toolsHeading = heading(ID_STATICTEXT18, _("Tools"));
    section->Add(toolsHeading, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 6);

    wxBoxSizer* tools = new wxBoxSizer(wxHORIZONTAL);
    brushButton = button(ID_BUTTONBRUSH, _("Brush"), wxSize(78, 30), highlightColor);
    tools->Add(brushButton, 0, wxLEFT, 6);
    eraserButton = button(ID_BUTTONERASER, _("Eraser"), wxSize(78, 30), normalColor);
    tools->Add(eraserButton, 0, wxLEFT | wxRIGHT, 6);
    // A spacer of 3 goes between Brush and Eraser; with Eraser's left border of 6, the gap between
    // them is 9.
    tools->InsertSpacer(1, 9 - 6);
    section->Add(tools, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    wxBoxSizer* zoom = new wxBoxSizer(wxHORIZONTAL);
    zoomMinusButton = button(ID_BUTTONZOOMMINUS, _("-"), wxSize(23, 23), normalColor);
    zoomMinusButton->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                    "Arial", wxFONTENCODING_DEFAULT));
    zoom->Add(zoomMinusButton, 0, 0, 0);
    // Starts with the same text zoomLabel(2) produces; zoomTo replaces it on each zoom change.
    zoomLabelButton = button(ID_BUTTONTEXTZOOM, _("100%"), wxSize(40, 23), normalColor);
    zoom->Add(zoomLabelButton, 0, 0, 0);
    zoomPlusButton = button(ID_BUTTONZOOMPLUS, _("+"), wxSize(23, 23), normalColor);
    zoom->Add(zoomPlusButton, 0, 0, 0);
    undoButton = pictureButton(ID_BITMAPBUTTONUNDO, "data/undo.ico");
    undoButton->SetBackgroundColour(normalColor);
    zoom->Add(undoButton, 0, wxLEFT, 5);
    redoButton = pictureButton(ID_BITMAPBUTTONREDO, "data/redo.ico");
    redoButton->SetBackgroundColour(normalColor);
    zoom->Add(redoButton, 0, 0, 0);
    clearButton = button(ID_BUTTONCLEAR, _("Clr"), wxSize(23, 23), normalColor);
    // Clr sits in its own vertical sizer so its top border of 8 lowers it below the other buttons
    // in the row.
    wxBoxSizer* lowered = new wxBoxSizer(wxVERTICAL);
    lowered->Add(clearButton, 0, wxTOP, 8);
    zoom->Add(lowered, 0, wxLEFT, 5);
    section->Add(zoom, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 6);
    root->Add(section, 0, wxALIGN_CENTER_HORIZONTAL, 0);
}

void WyrleFrame::buildBrushSection(wxBoxSizer* root) {
    // Kept as a member so BrushClick and EraserClick can show or hide every item in it together.
    brushSection = new wxBoxSizer(wxVERTICAL);
    staticLine2 = new wxStaticLine(this, ID_STATICLINE2, wxDefaultPosition, wxSize(180, 1), wxLI_HORIZONTAL,
                                   "ID_STATICLINE2");
    staticLine2->SetForegroundColour(wxColour(64, 128, 128));
    brushSection->Add(staticLine2, 0, wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    brushHeading = heading(ID_STATICTEXT19, _("Brush"));
    brushSection->Add(brushHeading, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 6);

    wxBoxSizer* styles = new wxBoxSizer(wxHORIZONTAL);
    wyrleButton = button(ID_BUTTONWYRLE, _("Wyrle"), wxSize(45, 23), highlightColor);
    styles->Add(wyrleButton, 0, 0, 0);
    followButton = button(ID_BUTTONFOLLOW, _("Follow"), wxSize(46, 23), normalColor);
    styles->Add(followButton, 0, 0, 0);
    ribbonButton = button(ID_BUTTONRIBBON, _("Ribbon"), wxSize(46, 23), normalColor);
    styles->Add(ribbonButton, 0, 0, 0);
    brushLibraryButton = pictureButton(ID_BITMAPBUTTON3, "data/brushes.ico");
    styles->Add(brushLibraryButton, 0, wxLEFT, 5);
    brushSection->Add(styles, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    // Positions 1..300 here; the handler maps them onto 2..300 for f_PartNum.
    brushSection->Add(sliderRow(ID_STATICTEXT4, _("Size"), 33, true, ID_SLIDERSIZE, 100, 1, 300, wxSize(124, 22), 1,
                                ID_STATICTEXTSIZE, sliderSize, labelSize),
                      0, wxTOP, 7);
    wxBoxSizer* pair = new wxBoxSizer(wxHORIZONTAL);
    pair->Add(sliderRow(ID_STATICTEXT22, _("Width"), 33, true, ID_SLIDERWIDTH, 4, 0, 10, wxSize(38, 22), 1,
                        ID_STATICTEXTWIDTH, sliderWidth, labelWidth),
              0, wxRIGHT, 9);
    pair->Add(sliderRow(ID_STATICTEXT23, _("Step"), 31, true, ID_SLIDERSTEP, 1, 1, 20, wxSize(38, 22), 1,
                        ID_STATICTEXTSTEP, sliderStep, labelStep),
              0, 0, 0);
    brushSection->Add(pair, 0, 0, 0);
    staticLine8 = new wxStaticLine(this, ID_STATICLINE8, wxDefaultPosition, wxSize(132, 1), wxLI_HORIZONTAL,
                                   "ID_STATICLINE8");
    brushSection->Add(staticLine8, 0, wxLEFT, 30);

    // Each row carries the addresses of the member pointers, so the loop below fills sliderSoft,
    // labelSoft and the rest directly.
    struct Row {
        long nameId;
        const char* name;
        long sliderId;
        int value, lo, hi;
        long valueId;
        wxSlider** slider;
        wxStaticText** label;
    };
    const Row rows[] = {
        {ID_STATICTEXT5, "Soft", ID_SLIDERSOFT, 85, 1, 100, ID_STATICTEXT14, &sliderSoft, &labelSoft},
        {ID_STATICTEXT21, "Speed", ID_SLIDERSPEED, 90, 1, 100, ID_STATICTEXTSPEED, &sliderSpeed, &labelSpeed},
        {ID_STATICTEXT6, "Center", ID_SLIDERCENTER, 20, 0, 100, ID_STATICTEXT15, &sliderCenter, &labelCenter},
        {ID_STATICTEXT7, "Focus", ID_SLIDERFOCUS, 25, 0, 100, ID_STATICTEXTFOCUS, &sliderFocus, &labelFocus},
        {ID_STATICTEXT8, "Chaos", ID_SLIDERCHAOS, 70, 0, 100, ID_STATICTEXTCHAOS, &sliderChaos, &labelChaos},
        {ID_STATICTEXT9, "Noise", ID_SLIDERNOISE, 0, 0, 100, ID_STATICTEXTNOISE, &sliderNoise, &labelNoise},
    };
    // Only the first row gets a top border of 4, which separates it from the divider above; the
    // rest sit flush.
    bool first = true;
    for (const Row& r : rows) {
        brushSection->Add(sliderRow(r.nameId, wxGetTranslation(r.name), 33, true, r.sliderId, r.value, r.lo, r.hi,
                                    wxSize(124, 22), 1, r.valueId, *r.slider, *r.label),
                          0, wxTOP, first ? 4 : 0);
        first = false;
    }

    wxBoxSizer* block = new wxBoxSizer(wxVERTICAL);
    staticLine6 = new wxStaticLine(this, ID_STATICLINE6, wxDefaultPosition, wxSize(132, 1), wxLI_HORIZONTAL,
                                   "ID_STATICLINE6");
    block->Add(staticLine6, 0, wxLEFT, 30);
    wxBoxSizer* detailFade = new wxBoxSizer(wxHORIZONTAL);
    detailFade->Add(sliderRow(ID_STATICTEXT11, _("Detail"), 33, true, ID_SLIDERDETAIL, 1, 1, 4, wxSize(38, 22), 1,
                              ID_STATICTEXTDETAIL, sliderDetail, labelDetail),
                    0, wxRIGHT, 8);
    detailFade->Add(sliderRow(ID_STATICTEXT10, _("Fade"), 31, true, ID_SLIDERFADE, 1, 0, 10, wxSize(38, 22), 1,
                              ID_STATICTEXTFADE, sliderFade, labelFade),
                    0, 0, 0);
    block->Add(detailFade, 0, wxTOP, 5);
    wxBoxSizer* toggles = new wxBoxSizer(wxHORIZONTAL);
    // Fill and Smooth both start highlighted, matching bFill and bSmooth true.
    fillButton = button(ID_BUTTONFILL, _("Fill"), wxSize(54, 23), highlightColor);
    toggles->Add(fillButton, 0, wxLEFT, 39);
    smoothButton = button(ID_BUTTONSMOOTH, _("Smooth"), wxSize(54, 23), highlightColor);
    toggles->Add(smoothButton, 0, wxLEFT, 5);
    block->Add(toggles, 0, wxBOTTOM, 6);
    brushSection->Add(block, 0, 0, 0);
    root->Add(brushSection, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL, 6);
}

void WyrleFrame::buildEraserSection(wxBoxSizer* root) {
    // A member like brushSection; it is hidden at the end of construction and shown by
    // EraserClick.
    eraserSection = new wxBoxSizer(wxVERTICAL);
    staticLine3 = new wxStaticLine(this, ID_STATICLINE3, wxDefaultPosition, wxSize(180, 1), wxLI_HORIZONTAL,
                                   "ID_STATICLINE3");
    eraserSection->Add(staticLine3, 0, wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    eraserHeading = heading(ID_STATICTEXT20, _("Eraser"));
    eraserSection->Add(eraserHeading, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 6);
    eraserSection->Add(sliderRow(ID_STATICTEXT12, _("Size"), 33, true, ID_SLIDERERASERSIZE, 35, 1, 200,
                                 wxSize(124, 22), 1, ID_STATICTEXTERASERSIZE, sliderEraserSize, labelEraserSize),
                       0, wxLEFT, 2);
    eraserSection->Add(sliderRow(ID_STATICTEXT13, _("Opacity"), 36, false, ID_SLIDERERASEROPACITY, 100, 1, 100,
                                 wxSize(124, 22), 1, ID_STATICTEXTERASEROPACITY, sliderEraserOpacity,
                                 labelEraserOpacity),
                       0, wxBOTTOM, 13);
    root->Add(eraserSection, 0, wxALIGN_CENTER_HORIZONTAL, 0);
}

void WyrleFrame::buildMenuBar() {
    wxMenuBar* bar = new wxMenuBar();
    struct Item {
        wxMenu* menu;
        long id;
        const char* label;
        const char* help;
        wxItemKind kind;
        // For check items this holds the address of the member that receives the created
        // wxMenuItem; it is null for every other item.
        wxMenuItem** keep;
    };
    wxMenu* file = new wxMenu();
    toolsMenu = new wxMenu();
    wxMenu* help = new wxMenu();
    // Every separator shares this ID, which is allowed because separators are never looked up by
    // ID.
    const long sep = wxID_SEPARATOR;
    // Text after '\t' is the item's accelerator, so Ctrl-N, Q, ], Delete and the others act
    // without opening the menu.
    const Item items[] = {
        {file, wxID_NEW, "&New settings...\tCtrl-N", "New settings...", wxITEM_NORMAL, nullptr},
        {file, idFileLoad, "&Open...\tCtrl-O", "Open artwork", wxITEM_NORMAL, nullptr},
        {file, idFileSave, "&Save\tCtrl-S", "Save artwork", wxITEM_NORMAL, nullptr},
        {file, idFileSaveAs, "&Save as...\tCtrl-Shift-S", "Save artwork as", wxITEM_NORMAL, nullptr},
        {file, sep, "", "", wxITEM_SEPARATOR, nullptr},
        {file, ID_MENUITEMOPENBACKLAYER, "Open Back Layer...", "Open Back Layer...", wxITEM_NORMAL, nullptr},
        {file, sep, "", "", wxITEM_SEPARATOR, nullptr},
        {file, idFileExport, "Export...", "Export...", wxITEM_NORMAL, nullptr},
        {file, sep, "", "", wxITEM_SEPARATOR, nullptr},
        {file, idFileQuit, "Quit", "Quit the application", wxITEM_NORMAL, nullptr},
        {toolsMenu, ID_MENUBRUSH, "Brush\tQ", "Brush Tool", wxITEM_NORMAL, nullptr},
        {toolsMenu, ID_MENUERASER, "Eraser\tE", "Eraser Tool", wxITEM_NORMAL, nullptr},
        {toolsMenu, ID_MENUTOOLPLUS, "Tool Size +\t]", "Tool Size +", wxITEM_NORMAL, nullptr},
        {toolsMenu, ID_MENUTOOLMINUS, "Tool Size -\t[", "Tool Size -", wxITEM_NORMAL, nullptr},
        {toolsMenu, sep, "", "", wxITEM_SEPARATOR, nullptr},
        {toolsMenu, ID_MENUITEMBRUSHDIAL, "Brushes", "Brushes", wxITEM_CHECK, &menuBrushes},
        {toolsMenu, sep, "", "", wxITEM_SEPARATOR, nullptr},
        {toolsMenu, ID_MENUITEMSHOWLAYERS, "Layers", "", wxITEM_CHECK, &menuLayers},
        {toolsMenu, ID_MENUITEMSHOWBCG, "Back Layer\tCtrl-B", "Back Layer", wxITEM_CHECK, &menuBackLayer},
        {toolsMenu, ID_MENUITEMCOLLAPSEFRONT, "Swap Layers\tCtrl-F", "Swap Layers", wxITEM_NORMAL, nullptr},
        {toolsMenu, ID_MENUITEMCOLLAPSEBACK, "Collapse to Back\tCtrl-G", "Collapse to Back Layer", wxITEM_NORMAL,
         nullptr},
        {toolsMenu, ID_MENUITEMCLEARBACK, "Clear Back\tCtrl-H", "Clear Back Layer", wxITEM_NORMAL, nullptr},
        {toolsMenu, sep, "", "", wxITEM_SEPARATOR, nullptr},
        {toolsMenu, ID_MENUUNDO, "Undo\tCtrl-Z", "Undo", wxITEM_NORMAL, nullptr},
        {toolsMenu, ID_MENUREDO, "Redo\tCtrl-Shift-Z", "Redo", wxITEM_NORMAL, nullptr},
        {toolsMenu, sep, "", "", wxITEM_SEPARATOR, nullptr},
        {toolsMenu, ID_MENUZOOMIN, "Zoom In\t+", "Zoom In", wxITEM_NORMAL, nullptr},
        {toolsMenu, ID_MENUZOOMOUT, "Zoom Out\t-", "Zoom Out", wxITEM_NORMAL, nullptr},
        {toolsMenu, ID_MENURESETZOOM, "Reset Zoom\t/", "Reset Zoom", wxITEM_NORMAL, nullptr},
        {toolsMenu, sep, "", "", wxITEM_SEPARATOR, nullptr},
        {toolsMenu, ID_MENUITEMRESETBRUSH, "Reset Brush\tCtrl-R", "Reset Brush", wxITEM_NORMAL, nullptr},
        {toolsMenu, ID_MENUITEMCLEARARTWORK, "Clear Artwork\tDelete", "Clear Artwork", wxITEM_NORMAL, nullptr},
        {help, wxID_HELP, "&Help\tF1", "Help", wxITEM_NORMAL, nullptr},
        {help, ID_MENUITEMSETUP, "Preferences...", "Preferences...", wxITEM_NORMAL, nullptr},
        {help, ID_MENUONLINE, "Wyrle Online...", "Wyrle Online...", wxITEM_NORMAL, nullptr},
        {help, idHelpAbout, "About Wyrle", "About Wyrle", wxITEM_NORMAL, nullptr},
    };
    // Items are appended in table order, so the table's row order is the order of each menu on
    // screen.
    for (const Item& it : items) {
        bool separator = it.kind == wxITEM_SEPARATOR;
        // Separators get an empty label, and an empty help text stays empty instead of being
        // passed to translation.
        wxMenuItem* item = new wxMenuItem(it.menu, static_cast<int>(it.id), separator ? wxString() : _(it.label),
                                          separator || !*it.help ? wxString() : _(it.help), it.kind);
        it.menu->Append(item);
        if (it.keep)
            *it.keep = item;
    }
    // The three menus appear on the bar in this order, each holding the items the table gave it.
    bar->Append(file, _("&File"));
    bar->Append(toolsMenu, _("Tools"));
    bar->Append(help, _("&Help"));
    SetMenuBar(bar);
}

// The same handler receives all five scroll event types listed, so dragging, paging and release
// all update the engine setting as the slider moves.
void WyrleFrame::connectSlider(long id, void (WyrleFrame::*handler)(wxScrollEvent&)) {
    const wxEventType types[] = {wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                                 wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
    for (wxEventType type : types)
        Connect(id, type, wxEventFunctionCast(static_cast<wxScrollEventFunction>(handler)));
}

void WyrleFrame::connectButton(long id, void (WyrleFrame::*handler)(wxCommandEvent&)) {
    Connect(id, wxEVT_COMMAND_BUTTON_CLICKED,
            wxEventFunctionCast(static_cast<wxCommandEventFunction>(handler)));
}

void WyrleFrame::connectMenu(long id, void (WyrleFrame::*handler)(wxCommandEvent&)) {
    Connect(id, wxEVT_COMMAND_MENU_SELECTED,
            wxEventFunctionCast(static_cast<wxCommandEventFunction>(handler)));
}

// Several IDs share a handler: the Clr button and Clear Artwork, the Brush and Eraser menu items
// and buttons, the zoom menu items and buttons, and the brush library button and the Brushes menu
// item.
void WyrleFrame::connectHandlers() {
    connectButton(ID_BITMAPBUTTON1, &WyrleFrame::OnBitmapButton_colorClick);
    connectButton(ID_BITMAPBUTTON2, &WyrleFrame::OnBitmapButton_bcgColorClick);
    connectButton(ID_COLOR_BUTTON, &WyrleFrame::OnButton_colour_colorClick);
    connectButton(ID_GRADIENT_BUTTON, &WyrleFrame::OnButton_gradientClick);
    connectButton(ID_BUTTON5, &WyrleFrame::OnButton_ad_subClick);
    connectButton(ID_BUTTON1, &WyrleFrame::OnButton_darkenClick);
    connectSlider(ID_SLIDERCOLOR, &WyrleFrame::OnSliderColorCmdScrollChanged);
    connectSlider(ID_SLIDERSATURATION, &WyrleFrame::OnSliderSaturationCmdScrollChanged);
    connectSlider(ID_SLIDERLUM, &WyrleFrame::OnSliderLumCmdScrollChanged);
    connectSlider(ID_SLIDEROPACITY, &WyrleFrame::OnSliderOpacityCmdScrollChanged);
    connectButton(ID_BUTTONBRUSH, &WyrleFrame::OnButton_brushClick);
    connectButton(ID_BUTTONERASER, &WyrleFrame::OnButtonEraserClick);
    connectButton(ID_BUTTONZOOMMINUS, &WyrleFrame::OnButtonZoomMinusClick);
    connectButton(ID_BUTTONTEXTZOOM, &WyrleFrame::OnButtonTextZoomClick);
    connectButton(ID_BUTTONZOOMPLUS, &WyrleFrame::OnButtonZoomPlusClick);
    connectButton(ID_BITMAPBUTTONUNDO, &WyrleFrame::OnBitmapButtonUndoClick);
    connectButton(ID_BITMAPBUTTONREDO, &WyrleFrame::OnBitmapButtonRedoClick);
    connectButton(ID_BUTTONCLEAR, &WyrleFrame::OnMenuItemClearArtworkSelected);
    connectButton(ID_BUTTONWYRLE, &WyrleFrame::OnButtonWyrleClick);
    connectButton(ID_BUTTONFOLLOW, &WyrleFrame::OnButtonFollowClick);
    connectButton(ID_BUTTONRIBBON, &WyrleFrame::OnButtonRibbonClick);
    connectButton(ID_BITMAPBUTTON3, &WyrleFrame::OnButtonBrushPreset);
    connectSlider(ID_SLIDERSIZE, &WyrleFrame::OnSliderSizeCmdScrollChanged);
    connectSlider(ID_SLIDERWIDTH, &WyrleFrame::OnSliderWidthCmdScrollChanged);
    connectSlider(ID_SLIDERSTEP, &WyrleFrame::OnSliderStepCmdScrollChanged);
    connectSlider(ID_SLIDERSOFT, &WyrleFrame::OnSliderSoftCmdScrollChanged);
    connectSlider(ID_SLIDERSPEED, &WyrleFrame::OnSliderSpeedCmdScrollChanged);
    connectSlider(ID_SLIDERCENTER, &WyrleFrame::OnSliderCenterCmdScrollChanged);
    connectSlider(ID_SLIDERFOCUS, &WyrleFrame::OnSliderFocusCmdScrollChanged);
    connectSlider(ID_SLIDERCHAOS, &WyrleFrame::OnSliderChaosCmdScrollChanged);
    connectSlider(ID_SLIDERNOISE, &WyrleFrame::OnSliderNoiseCmdScrollChanged);
    connectSlider(ID_SLIDERDETAIL, &WyrleFrame::OnSliderDetailCmdScrollChanged);
    connectSlider(ID_SLIDERFADE, &WyrleFrame::OnSliderFadeCmdScrollChanged);
    connectButton(ID_BUTTONFILL, &WyrleFrame::OnButton4Click);
    connectButton(ID_BUTTONSMOOTH, &WyrleFrame::OnButton3Click);
    connectSlider(ID_SLIDERERASERSIZE, &WyrleFrame::OnSliderEraserSizeCmdScrollChanged);
    connectSlider(ID_SLIDERERASEROPACITY, &WyrleFrame::OnSliderEraserOpacityCmdScrollChanged);

    connectMenu(wxID_NEW, &WyrleFrame::OnMenuItemNew);
    connectMenu(idFileLoad, &WyrleFrame::OnMenuItemLoadSelected);
    connectMenu(idFileSave, &WyrleFrame::OnMenuItemSaveSelected);
    connectMenu(idFileSaveAs, &WyrleFrame::OnMenuItemSaveAsSelected);
    // Update-UI events keep the Back Layer check in step with f_showBcg, even when the engine
    // changes that flag itself.
    Bind(wxEVT_UPDATE_UI, &WyrleFrame::OnUpdateShowBcg, this, ID_MENUITEMSHOWBCG);
    connectMenu(ID_MENUITEMOPENBACKLAYER, &WyrleFrame::OnMenuItemOpenBackLayerSelected);
    connectMenu(idFileExport, &WyrleFrame::OnMenuItemExportSelected);
    connectMenu(idFileQuit, &WyrleFrame::OnQuit);
    connectMenu(ID_MENUBRUSH, &WyrleFrame::OnButton_brushClick);
    connectMenu(ID_MENUERASER, &WyrleFrame::OnButtonEraserClick);
    connectMenu(ID_MENUTOOLPLUS, &WyrleFrame::OnMenuItemToolSizePlus);
    connectMenu(ID_MENUTOOLMINUS, &WyrleFrame::OnMenuItemToolSizeMinus);
    connectMenu(ID_MENUITEMBRUSHDIAL, &WyrleFrame::OnButtonBrushPreset);
    connectMenu(ID_MENUITEMSHOWLAYERS, &WyrleFrame::OnMenuItemShowLayersSelected);
    connectMenu(ID_MENUITEMSHOWBCG, &WyrleFrame::OnMenuItemShowBcgSelected);
    connectMenu(ID_MENUITEMCOLLAPSEFRONT, &WyrleFrame::OnMenuItemCollapseFrontSelected);
    connectMenu(ID_MENUITEMCOLLAPSEBACK, &WyrleFrame::OnMenuItemCollapseBackSelected);
    connectMenu(ID_MENUITEMCLEARBACK, &WyrleFrame::OnMenuItemClearBackSelected);
    connectMenu(ID_MENUUNDO, &WyrleFrame::OnBitmapButtonUndoClick);
    connectMenu(ID_MENUREDO, &WyrleFrame::OnBitmapButtonRedoClick);
    connectMenu(ID_MENUZOOMIN, &WyrleFrame::OnButtonZoomPlusClick);
    connectMenu(ID_MENUZOOMOUT, &WyrleFrame::OnButtonZoomMinusClick);
    connectMenu(ID_MENURESETZOOM, &WyrleFrame::OnMenuItemZoomResetClick);
    connectMenu(ID_MENUITEMRESETBRUSH, &WyrleFrame::OnMenuItemResetBrushSelected);
    connectMenu(ID_MENUITEMCLEARARTWORK, &WyrleFrame::OnMenuItemClearArtworkSelected);
    connectMenu(wxID_HELP, &WyrleFrame::OnMenuItemHelpSelected);
    connectMenu(ID_MENUITEMSETUP, &WyrleFrame::OnMenuItemSetupSelected);
    connectMenu(ID_MENUONLINE, &WyrleFrame::OnMenuItemWyrleOnline);
    connectMenu(idHelpAbout, &WyrleFrame::OnAbout);

    // Any close request, including the window manager's close button, reaches OnClose.
    Connect(wxID_ANY, wxEVT_CLOSE_WINDOW, wxCloseEventHandler(WyrleFrame::OnClose));
}

// ---------------------------------------------------------------------------
// Small helpers

void WyrleFrame::setLabel(wxStaticText* label, int value) {
    // Always shows the raw slider position, never the mapped engine value.
    label->SetLabel(wxString::Format("%i", value));
}

void WyrleFrame::setSlider(wxSlider* slider, wxStaticText* label, int value) {
    // Moves the slider and its label together, so the two never disagree.
    slider->SetValue(value);
    setLabel(label, value);
}

void WyrleFrame::selectButton(wxButton* selected, std::initializer_list<wxButton*> others) {
    // Highlights one button and returns the others to normal, so exactly one of the group shows as
    // chosen.
    selected->SetBackgroundColour(highlightColor);
    for (wxButton* b : others)
        b->SetBackgroundColour(normalColor);
}

void WyrleFrame::showLightenOrDarken(bool lighten) {
    if (lighten)
        selectButton(lightenButton, {darkenButton});
    else
        selectButton(darkenButton, {lightenButton});
}

void WyrleFrame::paintSwatch(wxBitmapButton* swatch, int w, int h, const wxColour& colour) {
    // The swatch shows a bitmap filled with one colour; its size is passed by the caller, 50×37
    // for the colour swatch and 50×14 for the background one.
    swatch->SetBitmapLabel(dialogkit::solidBitmap(w, h, colour));
}

void WyrleFrame::setColourControlsEnabled(bool hsl, bool others) {
    // The HSL sliders and the colour-source controls are switched separately, so the HSL sliders
    // can stay off in gradient mode while the Color and Gradient buttons stay on.
    sliderLum->Enable(hsl);
    sliderSaturation->Enable(hsl);
    sliderColor->Enable(hsl);
    colorButton->Enable(others);
    gradientButton->Enable(others);
    colorSwatch->Enable(others);
}

// ---------------------------------------------------------------------------
// Brush and tool controls

#define WYRLE_SLIDER(handler, label, global, type, expr, flag)   \
    void WyrleFrame::handler(wxScrollEvent& event) {              \
        const int p = event.GetPosition();                        \
        storeSetting<type>(global, static_cast<type>(expr));      \
        setLabel(label, p);                                       \
        flag;                                                     \
    }

// Each handler maps the position p onto engine units with ofMap (range a..b onto c..d), stores it,
// and labels the raw position. Size maps 1..300 onto 2..300. Soft (1..100 onto 1..0.002), Chaos
// (onto 300..0) and Fade run reversed; Fade sends 0 to 0 and maps 1..10 onto 10..1. The
// brush-shape sliders also raise f_setStrings; Detail, Fade, Opacity and both eraser sliders raise
// nothing.
WYRLE_SLIDER(OnSliderSizeCmdScrollChanged, labelSize, f_PartNum, int, ofMap(p, 1, 300, 2, 300),
             requests::raise(f_setStrings))
WYRLE_SLIDER(OnSliderWidthCmdScrollChanged, labelWidth, f_NormLen, float, ofMap(p, 0, 10, 0, 2.5f),
             requests::raise(f_setStrings))
WYRLE_SLIDER(OnSliderStepCmdScrollChanged, labelStep, f_PartStep, int, ofMap(p, 1, 20, 1, 20),
             requests::raise(f_setStrings))
WYRLE_SLIDER(OnSliderSoftCmdScrollChanged, labelSoft, f_velInf, float, ofMap(p, 1, 100, 1, 0.002f),
             requests::raise(f_setStrings))
WYRLE_SLIDER(OnSliderSpeedCmdScrollChanged, labelSpeed, f_slow1, float, ofMap(p, 1, 100, 0.1f, 0.97f),
             requests::raise(f_setStrings))
WYRLE_SLIDER(OnSliderCenterCmdScrollChanged, labelCenter, f_mass1, float, ofMap(p, 0, 100, 0, 250),
             requests::raise(f_setStrings))
WYRLE_SLIDER(OnSliderFocusCmdScrollChanged, labelFocus, f_mass2, float, ofMap(p, 0, 100, 0.001f, 4),
             requests::raise(f_setStrings))
WYRLE_SLIDER(OnSliderChaosCmdScrollChanged, labelChaos, f_DistZ, float, ofMap(p, 0, 100, 300, 0),
             requests::raise(f_setStrings))
WYRLE_SLIDER(OnSliderNoiseCmdScrollChanged, labelNoise, f_randd, float, ofMap(p, 0, 100, 0, 100),
             requests::raise(f_setStrings))
WYRLE_SLIDER(OnSliderDetailCmdScrollChanged, labelDetail, f_paintDetail, int, ofMap(p, 1, 4, 1, 4), (void)0)
WYRLE_SLIDER(OnSliderFadeCmdScrollChanged, labelFade, f_fadez, float, p == 0 ? 0.0f : ofMap(p, 1, 10, 10, 1),
             (void)0)
WYRLE_SLIDER(OnSliderOpacityCmdScrollChanged, labelOpacity, f_opacityz, float, ofMap(p, 1, 100, 1, 100), (void)0)
WYRLE_SLIDER(OnSliderEraserSizeCmdScrollChanged, labelEraserSize, f_eraserzSize, float, ofMap(p, 1, 200, 1, 200),
             (void)0)
WYRLE_SLIDER(OnSliderEraserOpacityCmdScrollChanged, labelEraserOpacity, f_eraserzOpacity, float,
             ofMap(p, 0, 100, 0, 1), (void)0)

#undef WYRLE_SLIDER

void WyrleFrame::OnButtonWyrleClick(wxCommandEvent&) {
    // Brush style goes to f_modes: 0 for Wyrle, 1 for Follow, 2 for Ribbon. f_setStrings is raised
    // after the store, so the new mode is already in place when the request is seen.
    selectButton(wyrleButton, {followButton, ribbonButton});
    f_modes.store(0);
    requests::raise(f_setStrings);
}

void WyrleFrame::OnButtonFollowClick(wxCommandEvent&) {
    selectButton(followButton, {wyrleButton, ribbonButton});
    f_modes.store(1);
    requests::raise(f_setStrings);
}

void WyrleFrame::OnButtonRibbonClick(wxCommandEvent&) {
    selectButton(ribbonButton, {wyrleButton, followButton});
    f_modes.store(2);
    requests::raise(f_setStrings);
}

void WyrleFrame::OnButton4Click(wxCommandEvent&) {
    // Step is usable only with fill off, and Detail only with fill on; the button colour, bFill
    // and f_fillz are all switched together.
    const bool on = !bFill;
    fillButton->SetBackgroundColour(on ? highlightColor : normalColor);
    sliderStep->Enable(!on);
    sliderDetail->Enable(on);
    bFill = on;
    f_fillz.store(on);
}

void WyrleFrame::OnButton3Click(wxCommandEvent&) {
    // Toggles the highlight, bSmooth and f_spline together.
    const bool on = !bSmooth;
    smoothButton->SetBackgroundColour(on ? highlightColor : normalColor);
    bSmooth = on;
    f_spline.store(on);
}

void WyrleFrame::BrushClick() {
    // The HSL sliders come back only when f_perpixelz is 0 (single-colour mode), so a gradient
    // keeps them off; the colour-source buttons always come back.
    f_painterz.store(true);
    f_eraserz.store(false);
    selectButton(brushButton, {eraserButton});
    sliderOpacity->Enable();
    lightenButton->Enable();
    darkenButton->Enable();
    setColourControlsEnabled(f_perpixelz.load() == 0, true);
    // Hides one section and shows the other, then relayouts so the frame closes the gap.
    eraserSection->ShowItems(false);
    brushSection->ShowItems(true);
    Layout();
}

void WyrleFrame::OnButton_brushClick(wxCommandEvent&) { BrushClick(); }

void WyrleFrame::EraserClick() {
    // The eraser needs no colour, so opacity, lighten/darken and every colour control are
    // disabled.
    f_painterz.store(false);
    f_eraserz.store(true);
    selectButton(eraserButton, {brushButton});
    sliderOpacity->Disable();
    lightenButton->Disable();
    darkenButton->Disable();
    setColourControlsEnabled(false, false);
    eraserSection->ShowItems(true);
    brushSection->ShowItems(false);
    Layout();
}

void WyrleFrame::OnButtonEraserClick(wxCommandEvent&) { EraserClick(); }

void WyrleFrame::OnMenuItemToolSizePlus(wxCommandEvent&) {
    // Both branches run if both tool flags are set. The new part count is shown on the slider by
    // the inverse of the size mapping: 100 steps to 103, which maps back to position (101 × 299 /
    // 298) + 1 ≈ 102.3, shown as 102.
    if (f_painterz.load()) {
        int n = static_cast<int>(toolwindow::toolSizeStep(static_cast<float>(f_PartNum.load()), true, 2, 300));
        f_PartNum.store(n);
        setSlider(sliderSize, labelSize, static_cast<int>(ofMap(static_cast<float>(n), 2, 300, 1, 300)));
    }
    if (f_eraserz.load()) {
        // The eraser size maps 1..200 onto 1..200, so its slider position equals the truncated
        // size.
        float size = toolwindow::toolSizeStep(f_eraserzSize.load(), true, 1, 200);
        f_eraserzSize.store(size);
        setSlider(sliderEraserSize, labelEraserSize, static_cast<int>(ofMap(size, 1, 200, 1, 200)));
    }
}

void WyrleFrame::OnMenuItemToolSizeMinus(wxCommandEvent&) {
    // The mirror of the plus step: 100 drops to 97, never below 2 for the brush or 1 for the
    // eraser.
    if (f_painterz.load()) {
        int n = static_cast<int>(toolwindow::toolSizeStep(static_cast<float>(f_PartNum.load()), false, 2, 300));
        f_PartNum.store(n);
        setSlider(sliderSize, labelSize, static_cast<int>(ofMap(static_cast<float>(n), 2, 300, 1, 300)));
    }
    if (f_eraserz.load()) {
        float size = toolwindow::toolSizeStep(f_eraserzSize.load(), false, 1, 200);
        f_eraserzSize.store(size);
        setSlider(sliderEraserSize, labelEraserSize, static_cast<int>(ofMap(size, 1, 200, 1, 200)));
    }
}

void WyrleFrame::zoomTo(int index) {
    // Zoom is frozen while f_newBrushPreset is non-zero.
    if (f_newBrushPreset.load() != 0)
        return;
    if (index < 0)
        index = 0;
    if (index > 9)
        index = 9;
    // Stores the clamped index, relabels the zoom button, then raises f_centerTexture, so the
    // label and the stored index always agree.
    f_scalezRangePos.store(index);
    zoomLabelButton->SetLabel(toolwindow::zoomLabel(index));
    requests::raise(f_centerTexture);
}

// A higher index means a smaller factor, so "minus" adds one and "plus" subtracts one; zoomTo
// clamps at both ends.
void WyrleFrame::ZoomMinusClick() { zoomTo(f_scalezRangePos.load() + 1); }
void WyrleFrame::ZoomPlusClick() { zoomTo(f_scalezRangePos.load() - 1); }
void WyrleFrame::ZoomResetClick() { zoomTo(2); }
void WyrleFrame::OnButtonZoomMinusClick(wxCommandEvent&) { ZoomMinusClick(); }
void WyrleFrame::OnButtonZoomPlusClick(wxCommandEvent&) { ZoomPlusClick(); }
void WyrleFrame::OnButtonTextZoomClick(wxCommandEvent&) { ZoomResetClick(); }
void WyrleFrame::OnMenuItemZoomResetClick(wxCommandEvent&) { ZoomResetClick(); }

void WyrleFrame::OnMenuItemResetBrushSelected(wxCommandEvent&) {
    // Raises f_setupBrushParameters first, then puts the controls back to the starting values from
    // buildBrushSection. The brush-shape globals are left to the engine; only f_fillz and f_spline
    // are written here.
    requests::raise(f_setupBrushParameters);
    const std::pair<wxSlider*, wxStaticText*> rows[] = {
        {sliderSize, labelSize},     {sliderWidth, labelWidth}, {sliderSoft, labelSoft},
        {sliderCenter, labelCenter}, {sliderFocus, labelFocus}, {sliderChaos, labelChaos},
        {sliderNoise, labelNoise},   {sliderSpeed, labelSpeed}, {sliderStep, labelStep},
    };
    // Same order as rows: size 100, width 4, soft 85, center 20, focus 25, chaos 70, noise 0,
    // speed 90, step 1.
    const int values[] = {100, 4, 85, 20, 25, 70, 0, 90, 1};
    for (size_t i = 0; i < 9; ++i)
        setLabel(rows[i].second, values[i]);
    for (size_t i = 0; i < 9; ++i)
        rows[i].first->SetValue(values[i]);
    setSlider(sliderFade, labelFade, 1);
    setSlider(sliderDetail, labelDetail, 1);
    fillButton->SetBackgroundColour(highlightColor);
    bFill = true;
    f_fillz.store(true);
    smoothButton->SetBackgroundColour(highlightColor);
    bSmooth = true;
    f_spline.store(true);
    selectButton(wyrleButton, {followButton, ribbonButton});
    // Matches fill being switched on just above: Step disabled, Detail enabled.
    sliderStep->Disable();
    sliderDetail->Enable();
}

void WyrleFrame::SetSliderSize(int n) { setSlider(sliderSize, labelSize, n); }
void WyrleFrame::SetSliderEraserSize(int n) { setSlider(sliderEraserSize, labelEraserSize, n); }
void WyrleFrame::SetZoomLabel(const wxString& label) { zoomLabelButton->SetLabel(label); }

// ---------------------------------------------------------------------------
// Colour controls

void WyrleFrame::OnButton_colour_colorClick(wxCommandEvent&) {
    // f_perpixelz 0 selects a single colour. The swatch is repainted from swatchColor, which holds
    // the last colour picked or set by the HSL sliders.
    bGradientMode = false;
    selectButton(colorButton, {gradientButton});
    paintSwatch(colorSwatch, 50, 37, swatchColor);
    sliderColor->Enable();
    sliderSaturation->Enable();
    sliderLum->Enable();
    f_perpixelz.store(0);
}

void WyrleFrame::OnButton_gradientClick(wxCommandEvent&) {
    // f_perpixelz 1 selects a gradient. The swatch shows the gradient dialog's bitmap and the HSL
    // sliders are disabled.
    bGradientMode = true;
    selectButton(gradientButton, {colorButton});
    colorSwatch->SetBitmapLabel(gradientDialog->GradientBitmap(49, 50));
    colorSwatch->Refresh();
    sliderColor->Disable();
    sliderSaturation->Disable();
    sliderLum->Disable();
    f_perpixelz.store(1);
}

void WyrleFrame::OnBitmapButton_colorClick(wxCommandEvent&) {
    // In gradient mode the swatch toggles the gradient dialog. PreClose runs before the dialog
    // hides; opening it also paints the swatch with the current gradient.
    if (bGradientMode) {
        if (bGradientShown) {
            gradientDialog->PreClose();
            gradientDialog->Show(false);
            bGradientShown = false;
        } else {
            bGradientShown = true;
            dialogkit::showDialog(gradientDialog);
            gradientDialog->SetBitmapButtonColor(colorSwatch);
            colorSwatch->SetBitmapLabel(gradientDialog->GradientBitmap(49, 50));
            colorSwatch->Refresh();
        }
        return;
    }
    // The latch alternates: a click that finds it set only clears it and opens nothing; otherwise
    // it is set before the colour dialog opens.
    if (bColorDialogLatch) {
        bColorDialogLatch = false;
        return;
    }
    bColorDialogLatch = true;
    wxColourData data;
    prompts::prepareColourData(data, swatchColor);
    if (!prompts::chooseColour(this, data))
        return;
    const wxColour chosen = data.GetColour();
    paintSwatch(colorSwatch, 50, 37, chosen);
    swatchColor = chosen;
    // The chosen channels are stored before f_setPalette is raised, so the request sees the new
    // colour.
    paletteBasicRadd.store(chosen.Red());
    paletteBasicGadd.store(chosen.Green());
    paletteBasicBadd.store(chosen.Blue());
    requests::raise(f_setPalette);
    int hue = 0, sat = 0, lum = 0;
    // The HSL sliders follow the picked colour; for (255, 0, 128), hue comes out as 220.
    toolwindow::sliderPositions(chosen.Red(), chosen.Green(), chosen.Blue(), hue, sat, lum);
    setSlider(sliderColor, labelColor, hue);
    setSlider(sliderSaturation, labelSaturation, sat);
    setSlider(sliderLum, labelLum, lum);
}

void WyrleFrame::hslSliderMoved(std::atomic<float>& component, wxStaticText* label, int p) {
    // Maps the slider's 0..240 onto 0..1, so 120 stores 0.5. The engine is then asked to rebuild
    // from HSV, and the swatch is repainted from all three components.
    component.store(ofMap(p, 0, 240, 0, 1));
    setLabel(label, p);
    requests::raise(f_setPaletteBasicHSV);
    basicColorBitmap();
}

void WyrleFrame::OnSliderColorCmdScrollChanged(wxScrollEvent& event) {
    hslSliderMoved(paletteBasicH, labelColor, event.GetPosition());
}

void WyrleFrame::OnSliderSaturationCmdScrollChanged(wxScrollEvent& event) {
    hslSliderMoved(paletteBasicS, labelSaturation, event.GetPosition());
}

void WyrleFrame::OnSliderLumCmdScrollChanged(wxScrollEvent& event) {
    hslSliderMoved(paletteBasicL, labelLum, event.GetPosition());
}

void WyrleFrame::OnButton_ad_subClick(wxCommandEvent&) {
    // f_additive true means lighten; the highlight and the palette request follow it.
    f_additive.store(true);
    showLightenOrDarken(true);
    requests::raise(f_setPalette);
}

void WyrleFrame::OnButton_darkenClick(wxCommandEvent&) {
    f_additive.store(false);
    showLightenOrDarken(false);
    requests::raise(f_setPalette);
}

void WyrleFrame::OnBitmapButton_bcgColorClick(wxCommandEvent&) {
    // Ignored while f_newBrushPreset is non-zero, as zoomTo is.
    if (f_newBrushPreset.load() != 0)
        return;
    wxColourData data;
    prompts::prepareColourData(data, wxColour(f_bcgR.load(), f_bcgG.load(), f_bcgB.load()));
    if (!prompts::chooseColour(this, data))
        return;
    const wxColour chosen = data.GetColour();
    f_bcgR.store(chosen.Red());
    f_bcgG.store(chosen.Green());
    f_bcgB.store(chosen.Blue());
    backgroundColorBitmap();
    // The front layer is refilled with the new background, and the blend mode is picked from its
    // brightness.
    requests::request(kWorkFillFront);
    // A channel sum above 379 counts as light and selects darken: (200, 100, 80) sums to 380 and
    // darkens, while (126, 126, 127) sums to 379 and lightens.
    const bool darken = chosen.Red() + chosen.Green() + chosen.Blue() > 379;
    f_additive.store(!darken);
    showLightenOrDarken(!darken);
    requests::raise(f_setPalette);
}

void WyrleFrame::basicColorBitmap() {
    float r = 0, g = 0, b = 0;
    // HSL_2_RGB returns floats in 0..255; each is truncated toward zero by the int cast, so 127.9
    // becomes 127.
    HSL_2_RGB(paletteBasicH.load(), paletteBasicS.load(), paletteBasicL.load(), r, g, b);
    const wxColour k(static_cast<unsigned char>(static_cast<int>(r)), static_cast<unsigned char>(static_cast<int>(g)),
                     static_cast<unsigned char>(static_cast<int>(b)));
    paintSwatch(colorSwatch, 50, 37, k);
    swatchColor = k;
}

void WyrleFrame::backgroundColorBitmap() {
    // Always paints from the current f_bcg globals, so it shows whatever the engine or the colour
    // picker last stored.
    paintSwatch(bcgSwatch, 50, 14, wxColour(f_bcgR.load(), f_bcgG.load(), f_bcgB.load()));
}

void WyrleFrame::RGB_2_HSL(float r, float g, float b, float& h, float& s, float& l) {
    // The channels are kept as floats, so a grey stays a grey.
    const float R = static_cast<float>(r / 255.0L);
    const float G = static_cast<float>(g / 255.0L);
    const float B = static_cast<float>(b / 255.0L);
    long double mn = R, mx = R;
    if (G < mn) mn = G;
    if (B < mn) mn = B;
    if (G > mx) mx = G;
    if (B > mx) mx = B;
    const long double d = mx - mn;
    l = static_cast<float>((mx + mn) / 2);
    // Equal channels have no hue or saturation, and returning early avoids the divisions by d
    // below.
    if (d == 0) {
        h = 0;
        s = 0;
        return;
    }
    // Below half lightness saturation is d / (mx + mn); otherwise it is d / (2 − mx − mn), so both
    // halves reach 1 for a pure colour.
    if (l < 0.5f) {
        const float sum = static_cast<float>(mx + mn);
        s = static_cast<float>(d / sum);
    } else {
        s = static_cast<float>(d / (2 - mx - mn));
    }
    const float dR = static_cast<float>(((mx - R) / 6 + d / 2) / d);
    const float dG = static_cast<float>(((mx - G) / 6 + d / 2) / d);
    const float dB = static_cast<float>(((mx - B) / 6 + d / 2) / d);
    long double hue = 0;
    // The maximum channel sets the hue's base: red at 0, green at 1/3, blue at 2/3. Red's case can
    // go negative and wraps below: (255, 0, 128) gives dB − dG ≈ −0.083, which becomes 0.917.
    if (R == mx)
        hue = static_cast<long double>(dB) - dG;
    else if (G == mx)
        hue = 1.0L / 3 + dR - dB;
    else if (B == mx)
        hue = 2.0L / 3 + dG - dR;
    if (hue < 0)
        hue += 1;
    if (hue > 1)
        hue -= 1;
    h = static_cast<float>(hue);
}

void WyrleFrame::HSL_2_RGB(float h, float s, float l, float& r, float& g, float& b) {
    // With no saturation every channel is l × 255, giving a grey.
    if (s == 0) {
        r = g = b = l * 255;
        return;
    }
    // For h = 0, s = 1, l = 0.5: q = 1.5 − 0.5 = 1 and p = 0. Red uses t = 1/3 and gets q; green
    // uses t = 0 and gets p; blue uses t = −1/3, wrapped to 2/3, and gets p. The result is (255,
    // 0, 0).
    const float q = l < 0.5f ? l * (1 + s) : (l + s) - s * l;
    const float p = 2 * l - q;
    r = 255 * Hue_2_RGB(p, q, static_cast<float>(h + 1.0L / 3));
    g = 255 * Hue_2_RGB(p, q, h);
    b = 255 * Hue_2_RGB(p, q, static_cast<float>(h - 1.0L / 3));
}

float WyrleFrame::Hue_2_RGB(float p, float q, float t) {
    // t is wrapped into 0..1 once; the ±1/3 shifts from HSL_2_RGB never need more.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    // Four pieces: a rise from p to q over the first sixth, q up to one half, a fall back to p up
    // to two thirds, then p.
    if (6 * t < 1)
        return static_cast<float>(p + (static_cast<long double>(q) - p) * 6 * t);
    if (2 * t < 1)
        return q;
    if (3 * t < 2)
        return static_cast<float>(p + (static_cast<long double>(q) - p) * (2.0L / 3 - t) * 6);
    return p;
}

// ---------------------------------------------------------------------------
// File, layer and help commands

void WyrleFrame::OnMenuItemNew(wxCommandEvent&) {
    // The engine's cursor is hidden before the dialog opens; loading does the same.
    f_showCursor.store(false);
    NewDialog();
}

void WyrleFrame::OnMenuItemLoadSelected(wxCommandEvent&) {
    f_showCursor.store(false);
    LoadDialog();
}

void WyrleFrame::NewDialog() { dialogkit::showDialog(newDial); }
void WyrleFrame::LoadDialog() { dialogkit::showDialog(loadDial); }

void WyrleFrame::OnMenuItemSaveSelected(wxCommandEvent&) { Save(); }
void WyrleFrame::OnMenuItemSaveAsSelected(wxCommandEvent&) { SaveDialog(); }

void WyrleFrame::OnMenuItemSaveAsDefaultSettings() {
    // Runs before every save path: f_premultiAlpha is cleared and the current f_alphaBCG is copied
    // into f_alphaBCGsave.
    f_premultiAlpha.store(0);
    f_alphaBCGsave.store(f_alphaBCG.load());
}

void WyrleFrame::Save() {
    OnMenuItemSaveAsDefaultSettings();
    // Once a file has been saved through the dialog, gSaveAs is true and Save writes straight to
    // f_saveFile without asking.
    if (gSaveAs.load()) {
        f_export.store(false);
        requests::request(kWorkSave);
        return;
    }
    SaveDialog();
}

void WyrleFrame::SaveDialog() {
    OnMenuItemSaveAsDefaultSettings();
    // gSaveAs decides between proposing the last save path and proposing the loaded file.
    const toolwindow::SaveProposal proposal = toolwindow::proposeSave(gSaveAs.load(), f_saveFile.get(), f_loadFile.get());
    const wxString types = toolwindow::saveFileTypes(proposal.extension);
    wxFileName proposed(proposal.path);
    const prompts::SaveAnswer answer =
        prompts::saveFile(this, toolwindow::saveDialogTitle(wxString::FromUTF8(gTitle.c_str())), proposed.GetPath(),
                          proposed.GetFullName(), types);
    // GTK leaves a bare name bare; it gets the type chosen in the dialog.
    const wxString path = toolwindow::withTypeExtension(answer.path, types, answer.filterIndex);
    // An empty path means the dialog was cancelled, and nothing is saved.
    bool save = !path.empty();
    if (!path.empty() && FileExists(path.utf8_str())) {
        const int reply = prompts::askOverwrite(this);
        // No keeps the dialog's answer from being saved. Any reply other than Yes or No shows a
        // message and returns before the save.
        if (reply == wxID_NO) {
            save = false;
        } else if (reply != wxID_YES) {
            prompts::message(_("Unexpected wxMessageDialog return code!"),
                             _("Unexpected wxMessageDialog return code!"), this);
            return;
        }
    }
    if (save) {
        // The path and the flags are set before kWorkSave is requested, so the request finds them
        // in place; gSaveAs true makes the next Save skip the dialog.
        f_saveFile.set(path);
        f_export.store(false);
        gSaveAs.store(true);
        gFileSaved.store(true);
        requests::request(kWorkSave);
    }
    // The cursor comes back whether or not a file was saved.
    f_showCursor.store(true);
}

bool WyrleFrame::FileExists(const char* path) {
    struct stat st;
    // A null path is reported as missing. Any path stat can read counts as existing, whatever kind
    // of file it is.
    return path && ::stat(path, &st) == 0;
}

void WyrleFrame::OnMenuItemOpenBackLayerSelected(wxCommandEvent&) {
    // An empty answer, from cancelling, does nothing.
    const wxString path = prompts::openFile(*openFileDialog);
    if (path.empty())
        return;
    // Both values are stored before kWorkLoad is requested, so they are in place when the request
    // is taken.
    f_fixedLoadPic.store(true);
    f_loadFileBcg.set(path);
    requests::request(kWorkLoad);
}

void WyrleFrame::OnMenuItemExportSelected(wxCommandEvent&) { dialogkit::showDialog(exportDialog); }
void WyrleFrame::OnMenuItemSetupSelected(wxCommandEvent&) { dialogkit::showDialog(settingsDialog); }
void WyrleFrame::OnAbout(wxCommandEvent&) { prompts::showModal(*aboutDialog); }

void WyrleFrame::openWithOpener(const wxString& target) {
    // An argument vector, not a shell line: quotes or blanks in the path stay
    // part of the one argument.
    const wxScopedCharBuffer program = opener.utf8_str();
    const wxScopedCharBuffer argument = target.utf8_str();
    // Nothing is shown for a missing opener, as for a missing manual; one
    // line says why nothing opened.
    if (!toolwindow::findProgram(opener)) {
        std::fprintf(stderr, "Wyrle: cannot open %s: %s is not installed\n", argument.data(), program.data());
        return;
    }
    const char* argv[] = {program.data(), argument.data(), nullptr};
    // Suppresses wx's error dialog if the launch fails; the async call does not wait for the
    // opener to finish.
    wxLogNull quiet;
    wxExecute(const_cast<char**>(argv), wxEXEC_ASYNC);
}

void WyrleFrame::openManual() {
    // The manual is looked up under the current working directory, not the executable's directory.
    const wxString manual = toolwindow::manualPath(wxGetCwd());
    // The opener would say nothing about a missing file.
    if (!wxFileName::FileExists(manual)) {
        prompts::message(_("The manual could not be found: ") + manual, _("Info"));
        return;
    }
    openWithOpener(manual);
}

void WyrleFrame::HelpSelected() { openManual(); }
void WyrleFrame::OnMenuItemHelpSelected(wxCommandEvent&) { HelpSelected(); }
// Until the program has a public page of its own, its page is the manual.
void WyrleFrame::openWebPage() { openManual(); }
void WyrleFrame::OnMenuItemWyrleOnline(wxCommandEvent&) { openWebPage(); }

void WyrleFrame::ShowBcgSelected() {
    // Toggles f_showBcg, keeps the menu check in step, and raises f_changeShowBcg with 1.
    const bool show = !f_showBcg.load();
    f_showBcg.store(show);
    menuBackLayer->Check(show);
    requests::raise(f_changeShowBcg, 1);
}

void WyrleFrame::OnMenuItemShowBcgSelected(wxCommandEvent&) { ShowBcgSelected(); }

void WyrleFrame::OnUpdateShowBcg(wxUpdateUIEvent& event) {
    // The engine shows the back layer itself when it loads a picture into it.
    event.Check(f_showBcg.load());
}

void WyrleFrame::OnMenuItemShowLayersSelected(wxCommandEvent&) {
    // Any value other than 1 counts as hidden, so a toggle from 0 (or anything else) gives 1, and
    // a toggle from 1 gives 0.
    const int shown = f_changeShowLayers.load() != 1 ? 1 : 0;
    f_changeShowLayers.store(shown);
    menuLayers->Check(shown == 1);
}

// f_changeCollapse is raised with 1 for Swap Layers and 2 for Collapse to Back.
void WyrleFrame::OnMenuItemCollapseFrontSelected(wxCommandEvent&) { requests::raise(f_changeCollapse, 1); }
void WyrleFrame::OnMenuItemCollapseBackSelected(wxCommandEvent&) { requests::raise(f_changeCollapse, 2); }
void WyrleFrame::OnMenuItemClearBackSelected(wxCommandEvent&) { requests::raise(f_changeClearBack, 1); }
// Undo, redo and clear are queued as work requests rather than raised as flags.
void WyrleFrame::OnBitmapButtonUndoClick(wxCommandEvent&) { requests::request(kWorkUndo); }
void WyrleFrame::OnBitmapButtonRedoClick(wxCommandEvent&) { requests::request(kWorkRedo); }
void WyrleFrame::OnMenuItemClearArtworkSelected(wxCommandEvent&) { requests::request(kWorkClearFront); }

void WyrleFrame::OnButtonBrushPreset(wxCommandEvent&) {
    // The same handler both opens and hides the brush library, and bBrushesShown and the menu
    // check track which one happened.
    if (bBrushesShown) {
        int capturing = 2;
        // Only a value of 2 becomes 3, atomically; any other value is left as it is. On failure
        // the current value is written into capturing, which is then discarded.
        f_newBrushPreset.compare_exchange_strong(capturing, 3);
        saveBrushDialog->Show(false);
        bBrushesShown = false;
        menuBrushes->Check(false);
    } else {
        dialogkit::showDialog(saveBrushDialog);
        bBrushesShown = true;
        menuBrushes->Check(true);
    }
}

// ---------------------------------------------------------------------------
// Placement, idle and closing

wxPoint WyrleFrame::clientOffset() const {
    // Only a shown window knows where the toolkit put its client area.
    if (!IsShown())
        return wxPoint(0, 0);
    // The offset from the frame's outer corner to its client area, which includes the title bar's
    // height; a hidden frame reports zero.
    return ClientToScreen(wxPoint(0, 0)) - GetScreenPosition();
}

gtkwindow::Rect WyrleFrame::writeGuiPosition() {
    // Stores the client origin's screen position every time; the outer frame rectangle is read and
    // stored only while the frame is shown.
    const wxPoint client = GetPosition() + clientOffset();
    gGuiPositionX.store(client.x);
    gGuiPositionY.store(client.y);
    if (!IsShown())
        return gtkwindow::Rect();
    const gtkwindow::Rect outer = gtkwindow::frameRect(GetHandle());
    gGuiFrameWidth.store(outer.width);
    gGuiFramePosition.set(outer.x, outer.y);
    return outer;
}

void WyrleFrame::moveFrameTo(int x, int y) {
    // Records the new position at once instead of waiting for a move report.
    Move(x, y);
    writeGuiPosition();
    snapGuard.asked();
    // A move the window manager drops sends no report, and still gets its rest.
    watchForRest();
}

bool WyrleFrame::Show(bool show) {
    // Refreshes the stored position and starts the rest watch on showing; hiding changes neither.
    const bool changed = wxFrame::Show(show);
    if (show) {
        writeGuiPosition();
        // The first rest after the window is shown finds its home.
        watchForRest();
    }
    return changed;
}

void WyrleFrame::OnMove(wxMoveEvent& event) {
    // Uses the event's position rather than querying the window, then adds the client offset so
    // the stored value is the client origin.
    const wxPoint client = event.GetPosition() + clientOffset();
    gGuiPositionX.store(client.x);
    gGuiPositionY.store(client.y);
    // Lets the default wx handling of the move run as well.
    event.Skip();
    // A window manager that is dragging the window ignores a move asked of
    // it: the snap waits until the window rests.
    watchForRest();
}

namespace {
int64_t steadyMillis() {
    using namespace std::chrono;
    // A steady clock, so a change to the wall clock cannot make the window seem to rest early or
    // late.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void WyrleFrame::watchForRest() {
    // Each move refreshes the time of the last motion. A running timer is left alone, so repeated
    // moves only push the rest further back instead of restarting the 50 ms period.
    rest.moved(steadyMillis());
    if (!restTimer.IsRunning())
        restTimer.Start(50);
}

void WyrleFrame::OnRestTimer(wxTimerEvent&) {
    // A hidden frame stops the watch; Show starts it again.
    if (!IsShown()) {
        restTimer.Stop();
        return;
    }
    // The place on the server, which a move report can lag behind.
    const wxPoint client = ClientToScreen(wxPoint(0, 0));
    const int64_t now = steadyMillis();
    rest.sample(client.x, client.y, now);
    // A drag held still is not over, and a window not yet mapped has not
    // been placed yet.
    if (!rest.still(now) || wxGetMouseState().LeftIsDown() || !gtkwindow::isViewable(GetHandle()))
        return;
    // Records the rest and stops the timer before snapping, so one rest yields one snap.
    rest.rested();
    restTimer.Stop();
    snapAtRest();
}

void WyrleFrame::snapAtRest() {
    // The frame rectangle is read fresh, because the window manager may have moved it since the
    // last report.
    const gtkwindow::Rect outer = writeGuiPosition();
    const int guiX = gGuiPositionX.load(), guiY = gGuiPositionY.load();
    // The first rest ever recorded fixes home, the client and frame positions used by later
    // docking decisions.
    if (!homeKnown) {
        home = docking::Home{guiX, guiY, outer.x, outer.y};
        homeKnown = true;
    }
    // snapGuard may refuse to decide, in which case bMove is left as it was.
    if (!snapGuard.mayDecide(outer.x, outer.y))
        return;
    int baseFrameX = 0, baseFrameY = 0;
    // The drawing window's frame position and client position are read from globals the engine
    // keeps, and given to toolTarget with the panel's own frame.
    gBaseFramePosition.get(baseFrameX, baseFrameY);
    const docking::Frame tool{outer.x, outer.y, outer.width};
    const docking::Frame drawing{baseFrameX, baseFrameY, 0};
    int x = 0, y = 0;
    if (docking::toolTarget(guiX, guiY, gBasePositionX.load(), gBasePositionY.load(), home, tool, drawing, x, y)) {
        // The target is stored before bMove is raised, so OnIdle reads a complete position when it
        // takes the flag.
        moveTo.set(x, y);
        requests::raise(bMove);
        // Nothing polls for it: the idle handler runs because it is woken.
        wxWakeUpIdle();
    } else {
        // When no snap is needed, any pending snap request is dropped.
        bMove.store(false);
    }
}

void WyrleFrame::OnIdle(wxIdleEvent& event) {
    // A window manager may frame the window where it already stood, which
    // moves the client area with no move event: the engine docks against
    // the client origin, so it is read again whenever the GUI falls idle.
    if (IsShown())
        writeGuiPosition();
    // Each request is taken before it is acted on, so one the engine raises
    // meanwhile waits for the next idle event instead of being lost.
    if (requests::take(bMove)) {
        int x = 0, y = 0;
        // moveFrameTo records the new position and watches for rest again, so a snap that the
        // window manager drops is retried at the next rest.
        moveTo.get(x, y);
        moveFrameTo(x, y);
    }
    // After new artwork, the background swatch and the lighten/darken buttons are redrawn from the
    // engine's values, and the palette is rebuilt.
    if (requests::take(f_newArtwork)) {
        backgroundColorBitmap();
        showLightenOrDarken(f_additive.load());
        requests::raise(f_setPalette);
    }
    // Lets other idle handlers run too.
    event.Skip();
}

void WyrleFrame::OnTop() {
    // Does nothing when nothing had focus at construction.
    if (focusWindow)
        focusWindow->SetFocus();
}

// Closing is handed to ofAppGlutWindow::exitApp instead of destroying this frame here, and the
// event is not skipped.
void WyrleFrame::OnClose(wxCloseEvent&) { ofAppGlutWindow::exitApp(); }

// Close(false) sends a close event that can be vetoed, and it reaches OnClose like the window's
// own close button.
void WyrleFrame::OnQuit(wxCommandEvent&) { Close(false); }
