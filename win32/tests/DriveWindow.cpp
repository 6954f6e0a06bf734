// SPDX-License-Identifier: MIT
// The running Win32 window, driven from another process with the system's
// messages and keyboard input, as a user and a screen reader would: the
// form's geometry, classes, styles and captions against the form table at
// the screen's density, each caption whole on one line in its label's own
// font, the window order that names each field after its caption, the
// font obtained, the icon's images, the presses of "calcola" with their
// results, warnings and overflow box, the keys, the focus after a box and
// on activation, the start maximised and minimised, hostile input, and
// exit code 0.
//
//   win32_window_tests [--installed] [--fallback-font] EOLICA_EXE [GROUP]
//
// With --fallback-font the system is expected to lack the form's font and
// give another one (a wine prefix without it); the form must hold with it.
// The program is copied to Eolica_Calcola.Tests.exe in the temporary folder
// and run from there, which gives it a title of known case; with
// --installed it is run where it is, as eolica.exe. With GROUP (form,
// press, keys, focus, hostile or show), only that group of checks runs
// after the start.
// Prints one line per check ("ok" or "FAIL" with the difference) and exits
// with 1 when any check failed. Every wait has a deadline, so a box left
// open or a hung window ends in a failure, never in a hang.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FormTable.h"
#include "Unit1.h"
#include "WindEnergy.h"
#include "WideText.h"

namespace {

int failures = 0;
std::string group;
// The system lacks the form's font (--fallback-font).
bool fallbackFont = false;

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return out.size() > 80 ? out.substr(0, 80) + "..." : out;
}

const ULONGLONG startTime = GetTickCount64();

void Check(bool passed, const std::string& what) {
    std::printf("%s %s: %s [%.1f s]\n", passed ? "ok  " : "FAIL", group.c_str(), what.c_str(),
                static_cast<double>(GetTickCount64() - startTime) / 1000.0);
    std::fflush(stdout);
    if (!passed) ++failures;
}

template <typename T>
void CheckEqual(const T& actual, const T& expected, const std::string& what) {
    Check(actual == expected, what);
}

void CheckText(const std::wstring& actual, const std::wstring& expected, const std::string& what) {
    Check(actual == expected,
          what + (actual == expected ? "" : " (got \"" + Narrow(actual) + "\", expected \"" +
                                                Narrow(expected) + "\")"));
}

// Handles the driver's own messages (the replies of SendMessageCallback)
// while waiting; true when the condition came true before the deadline.
bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds = 15000) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        if (condition()) return true;
        if (GetTickCount64() > end) return false;
        Sleep(5);
    }
}

std::wstring ClassName(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Another process's window text: WM_GETTEXT crosses the process boundary.
std::wstring Text(HWND window) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 10000, &copied);
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

void SetText(HWND window, const std::wstring& text) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, 30000, &result);
}

RECT ClientRectOf(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The calculator program, started and found.
struct Window {
    PROCESS_INFORMATION process{};
    HWND form = nullptr;
    HWND application = nullptr;
    HWND controls[eolica::kFormControls.size()] = {};

    HWND Control(std::string_view name) const {
        for (std::size_t i = 0; i < eolica::kFormControls.size(); ++i) {
            if (eolica::kFormControls[i].name == name) return controls[i];
        }
        return nullptr;
    }
    HWND Edit1() const { return Control("Edit1"); }
    HWND Edit2() const { return Control("Edit2"); }
    HWND Edit3() const { return Control("Edit3"); }
    HWND Edit4() const { return Control("Edit4"); }
    HWND Button1() const { return Control("Button1"); }

    // The window that has the focus in the program's thread.
    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(process.dwThreadId, &info) ? info.hwndFocus : nullptr;
    }

    // A top-level window of the program of the given class, or nullptr.
    HWND TopLevel(const wchar_t* className, bool visibleOnly) const {
        struct Search {
            DWORD processId;
            const wchar_t* className;
            bool visibleOnly;
            HWND found;
        } search{process.dwProcessId, className, visibleOnly, nullptr};
        EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* s = reinterpret_cast<Search*>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->processId && ClassName(window) == s->className &&
                    (!s->visibleOnly || IsWindowVisible(window))) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND Box() const { return TopLevel(L"#32770", true); }
};

std::wstring programPath;

std::optional<Window> Start(int showCommand = SW_SHOWNORMAL) {
    Window w;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    std::wstring commandLine = L"\"" + programPath + L"\"";
    if (!CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &w.process)) {
        Check(false, "the program starts");
        return std::nullopt;
    }
    WaitForInputIdle(w.process.hProcess, 15000);
    if (!WaitUntil([&] { return (w.form = w.TopLevel(eolica::kFormClassName, false)) != nullptr; })) {
        Check(false, "the calculator window appears");
        TerminateProcess(w.process.hProcess, 1);
        return std::nullopt;
    }
    w.application = GetWindow(w.form, GW_OWNER);
    for (std::size_t i = 0; i < eolica::kFormControls.size(); ++i) {
        w.controls[i] = GetDlgItem(w.form, eolica::FormControlId(i));
    }
    return w;
}

// Closes the window with its close box and checks the exit code.
void Stop(Window& w) {
    PostMessageW(w.form, WM_SYSCOMMAND, SC_CLOSE, 0);
    const bool ended = WaitForSingleObject(w.process.hProcess, 15000) == WAIT_OBJECT_0;
    DWORD code = 1;
    if (ended) GetExitCodeProcess(w.process.hProcess, &code);
    if (!ended) TerminateProcess(w.process.hProcess, 1);
    Check(ended && code == 0, "closing the window ends the program with exit code 0");
    CloseHandle(w.process.hProcess);
    CloseHandle(w.process.hThread);
}

// A box as the user sees it.
struct Box {
    std::wstring caption;
    std::wstring text;
    bool icon = false;
    bool found = false;
};

Box ReadBox(HWND box) {
    Box seen;
    seen.found = true;
    seen.caption = Text(box);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) != L"Static") continue;
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if ((style & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            seen.icon = icon != nullptr;
        } else if (seen.text.empty()) {
            seen.text = Text(child);
        }
    }
    return seen;
}

// Closes an open box with its OK button.
void CloseBox(HWND box) { PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

void CALLBACK Replied(HWND, UINT, ULONG_PTR done, LRESULT) { *reinterpret_cast<bool*>(done) = true; }

// Clicks "calcola" as the mouse would and waits for the press to end,
// closing the box it opens (whose contents are returned) with OK.
Box Press(Window& w) {
    bool done = false;
    SendMessageCallbackW(w.Button1(), BM_CLICK, 0, 0, Replied, reinterpret_cast<ULONG_PTR>(&done));
    Box seen;
    HWND box = nullptr;
    if (!WaitUntil([&] { return done || (box = w.Box()) != nullptr; })) {
        Check(false, "the press ends or opens a box");
        return seen;
    }
    if (box != nullptr) {
        WaitUntil([&] { return !Text(box).empty(); });
        seen = ReadBox(box);
        CloseBox(box);
        if (!WaitUntil([&] { return done; })) Check(false, "the press ends once its box is closed");
    }
    return seen;
}

// A key pressed and released on the keyboard, with modifiers held.
void Key(WORD key, std::initializer_list<WORD> modifiers = {}) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD m : modifiers) add(m, false);
    add(key, false);
    add(key, true);
    for (WORD m : modifiers) add(m, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::vector<std::wstring> Fields(const Window& w) {
    return {Text(w.Edit1()), Text(w.Edit2()), Text(w.Edit3()), Text(w.Edit4())};
}

std::wstring Join(const std::vector<std::wstring>& texts) {
    std::wstring joined;
    for (const auto& t : texts) joined += L"|" + t;
    return joined;
}

const std::wstring kWarningEmpty = L"Inserire la velocit\u00E0 del vento in km/h";
const std::wstring kWarningMalformed = L"Inserire in modo corretto la velocit\u00E0 del vento in km/h";
const std::wstring kOverflow = L"Floating point overflow.";
// The application's title: that of the program file Eolica_Calcola.Tests.exe,
// or eolica for the program where it is installed.
std::wstring kTitle = L"Eolica_calcola";

// ---- Each caption whole, in its label's own font.

// The label at index of the form table, whose design rectangle scaled to
// the text height is scaled: at that position; its caption drawn as a
// static control draws it (broken at word ends to the label's width) on
// one line, as wide and high as the label at most; its visible text (the
// caption without its trailing blank, which shows nothing where the window
// cuts it off) inside the client area; the label clear of every other
// control. exact: the label is the table's
// rectangle itself (the design font at the design density, where the
// table's sizes are the captions' sizes).
//
// A font belongs to the process that made it, so the caption is measured
// in the font of the same label of own, the same window built in this
// process for the same density, whose labels must lie where the running
// window's do.
void CheckLabel(const Window& w, const TForm1& own, std::size_t index, const eolica::FormRect& scaled,
                const RECT& client, bool exact) {
    const eolica::FormControl& c = eolica::kFormControls[index];
    const std::string name(c.name);
    const HWND label = w.controls[index];
    const RECT r = ClientRectOf(label, w.form);
    const HWND ownLabel = GetDlgItem(own.Handle(), eolica::FormControlId(index));
    CheckEqual(RectText(r), RectText(ClientRectOf(ownLabel, own.Handle())),
               name + " where the same window built here has it");
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    CheckEqual(std::to_string(r.left) + "," + std::to_string(r.top),
               std::to_string(scaled.left) + "," + std::to_string(scaled.top),
               name + " at its scaled position");
    if (exact) {
        CheckEqual(RectText(r), RectText({c.rect.left, c.rect.top, c.rect.left + c.rect.width,
                                          c.rect.top + c.rect.height}),
                   name + " is the table's rectangle " + RectText(r));
    }

    const std::wstring caption = Text(label);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(ownLabel, WM_GETFONT, 0, 0));
    Check(font != nullptr, name + " has a font of its own");
    if (font == nullptr) return;
    HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SIZE extent{};
    GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(caption.size()), &extent);
    const std::size_t visible = caption.find_last_not_of(L' ') + 1;
    SIZE ink{};
    GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(visible), &ink);
    RECT drawn{0, 0, width, 0};
    DrawTextW(screen, caption.c_str(), static_cast<int>(caption.size()), &drawn,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    const std::string measured = " (caption " + std::to_string(extent.cx) + "x" + std::to_string(extent.cy) +
                                 ", label " + std::to_string(width) + "x" + std::to_string(height) + ")";
    Check(extent.cx <= width && metrics.tmHeight <= height, name + "'s caption fits its label" + measured);
    Check(drawn.bottom - drawn.top <= metrics.tmHeight,
          name + "'s caption stays on one line as the label draws it" + measured);

    const RECT text{r.left, r.top, r.left + ink.cx, r.top + metrics.tmHeight};
    RECT inside{};
    IntersectRect(&inside, &text, &client);
    Check(EqualRect(&inside, &text) != FALSE,
          name + "'s visible text lies inside the client area " + RectText(text) + " in " + RectText(client));
    for (std::size_t j = 0; j < eolica::kFormControls.size(); ++j) {
        if (j == index || w.controls[j] == nullptr) continue;
        const RECT other = ClientRectOf(w.controls[j], w.form);
        RECT overlap{};
        Check(IntersectRect(&overlap, &r, &other) == FALSE,
              name + " clear of " + std::string(eolica::kFormControls[j].name) + " " + RectText(other));
    }
}

// ---- The window order, which a screen reader reads.

// Each label just before the field it captions, so that the system names
// the field after it; the controls that take the focus in the table's tab
// order; every control once.
void CheckWindowOrder(const Window& w) {
    group = "window order";
    std::vector<std::string_view> order;
    for (HWND child = GetWindow(w.form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const auto it = std::find(std::begin(w.controls), std::end(w.controls), child);
        order.push_back(it == std::end(w.controls)
                            ? std::string_view("?")
                            : eolica::kFormControls[static_cast<std::size_t>(it - std::begin(w.controls))].name);
    }
    std::string seen;
    for (const auto name : order) {
        seen += ' ';
        seen += name;
    }
    std::printf("#  window order:%s\n", seen.c_str());
    std::vector<std::string_view> sorted(order), names;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& c : eolica::kFormControls) names.push_back(c.name);
    std::sort(names.begin(), names.end());
    Check(sorted == names, "every control of the table once, nothing else");
    std::optional<int> lastTab;
    bool tabOrderKept = true;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const eolica::FormControl* control = eolica::FindFormControl(order[i]);
        if (control == nullptr) continue;
        const std::string_view field = eolica::CaptionedField(control->name);
        if (!field.empty()) {
            Check(i + 1 < order.size() && order[i + 1] == field,
                  std::string(control->name) + " just before " + std::string(field));
        }
        if (control->tabOrder) {
            tabOrderKept = tabOrderKept && (!lastTab || *lastTab < *control->tabOrder);
            lastTab = control->tabOrder;
        }
    }
    Check(tabOrderKept, "the controls that take the focus in the table's tab order");
}

// ---- The icon.

// An icon's pixels, top row first: colour (0xRRGGBB) and whether the mask
// leaves the pixel transparent.
struct IconPixels {
    int size = 0;
    std::vector<std::pair<COLORREF, bool>> pixels;
    std::pair<COLORREF, bool> At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
    }
};

std::vector<DWORD> BitmapPixels(HBITMAP bitmap, int width, int height) {
    std::vector<DWORD> bits(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) bits.clear();
    return bits;
}

// The image of MAINICON of the given size, as the system loads it from the
// program; no pixels when there is none of that size.
IconPixels LoadIconPixels(HMODULE image, int size) {
    IconPixels icon;
    const auto handle = static_cast<HICON>(LoadImageW(image, L"MAINICON", IMAGE_ICON, size, size, 0));
    ICONINFO info{};
    if (handle == nullptr || !GetIconInfo(handle, &info)) return icon;
    BITMAP colour{};
    if (info.hbmColor != nullptr) GetObjectW(info.hbmColor, sizeof colour, &colour);
    if (colour.bmWidth == size && colour.bmHeight == size) {
        const std::vector<DWORD> rgb = BitmapPixels(info.hbmColor, size, size);
        const std::vector<DWORD> mask = BitmapPixels(info.hbmMask, size, size);
        if (!rgb.empty() && !mask.empty()) {
            icon.size = size;
            for (std::size_t i = 0; i < rgb.size(); ++i) {
                icon.pixels.emplace_back(rgb[i] & 0xFFFFFF, (mask[i] & 0xFFFFFF) != 0);
            }
        }
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(handle);
    return icon;
}

// The icon resource MAINICON: the design's 32 x 32 image in 16 colours,
// and images of 16, 24, 48 and 256 pixels made from it by whole pixels,
// each pixel one of the design's pixels under it (sharp: no colour mixed);
// the 256 one is each design pixel as an 8 x 8 square.
void CheckIcon() {
    group = "icon";
    HMODULE image = LoadLibraryExW(programPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Check(image != nullptr, "the program loads as data");
    if (image == nullptr) return;
    std::vector<std::string> entries;
    HRSRC found = FindResourceW(image, L"MAINICON", reinterpret_cast<LPCWSTR>(RT_GROUP_ICON));
    const auto* directory = found != nullptr ? static_cast<const BYTE*>(LockResource(LoadResource(image, found)))
                                             : nullptr;
    if (directory != nullptr && SizeofResource(image, found) >= 6) {
        const unsigned count = directory[4] | directory[5] << 8;
        for (unsigned i = 0; i < count && 6 + 14 * (i + 1) <= SizeofResource(image, found); ++i) {
            const BYTE* entry = directory + 6 + 14 * i;
            const int size = entry[0] == 0 ? 256 : entry[0];
            const int bits = entry[6] | entry[7] << 8;
            entries.push_back(std::to_string(size) + "px/" + std::to_string(bits) + "bit");
        }
    }
    std::sort(entries.begin(), entries.end());
    std::string listed;
    for (const auto& e : entries) listed += " " + e;
    Check(std::find(entries.begin(), entries.end(), "32px/4bit") != entries.end(),
          "MAINICON holds a 32 x 32 image in 16 colours:" + listed);

    const IconPixels design = LoadIconPixels(image, 32);
    Check(design.size == 32, "the 32 x 32 image loads");
    for (const int size : {16, 24, 48, 256}) {
        const IconPixels icon = LoadIconPixels(image, size);
        const std::string what = std::to_string(size) + " x " + std::to_string(size);
        Check(icon.size == size, "MAINICON holds a " + what + " image");
        if (icon.size != size || design.size != 32) continue;
        bool whole = true, squares = true;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // The design pixels this pixel covers, at least one.
                const int x0 = x * 32 / size, x1 = std::max(x0 + 1, ((x + 1) * 32 + size - 1) / size);
                const int y0 = y * 32 / size, y1 = std::max(y0 + 1, ((y + 1) * 32 + size - 1) / size);
                bool one = false;
                for (int sy = y0; sy < y1 && !one; ++sy) {
                    for (int sx = x0; sx < x1 && !one; ++sx) one = icon.At(x, y) == design.At(sx, sy);
                }
                whole = whole && one;
                if (size == 256) squares = squares && icon.At(x, y) == design.At(x / 8, y / 8);
            }
        }
        Check(whole, "each pixel of the " + what + " image is one of the design's pixels under it");
        if (size == 256) Check(squares, "the 256 x 256 image is each design pixel as an 8 x 8 square");
    }
    FreeLibrary(image);
}

// ---- A window the system refuses.

// Owned by a handle that is no window, the window cannot be created: the
// constructor throws rather than leave a window without controls.
void CheckRefusedWindow() {
    group = "refused window";
    const auto notAWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    bool threw = false;
    try {
        const TForm1 refused(GetModuleHandleW(nullptr), notAWindow, eolica::kDesignDensity);
    } catch (const std::runtime_error&) {
        threw = true;
    }
    Check(threw, "an owner that is no window: the constructor throws");
}

// ---- The form at the screen's density.

void CheckForm(Window& w) {
    group = "form";
    HDC screen = GetDC(nullptr);
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    const std::wstring family = eolica::Cp1252ToWide(eolica::kFontFamily);
    HFONT font = CreateFontW(-eolica::ScaledFontPixelSize(density), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                             FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str());
    const HGDIOBJ previous = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, face);
    SIZE zero{};
    GetTextExtentPoint32W(screen, L"0", 1, &zero);
    SelectObject(screen, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    const int textHeight = static_cast<int>(zero.cy);
    std::printf("#  density %d dpi, font \"%s\" %d px, text height %d\n", density,
                Narrow(face).c_str(), eolica::ScaledFontPixelSize(density), textHeight);
    if (fallbackFont) {
        Check(face != family, "the system gives another family than the form's, which it lacks");
    } else {
        CheckText(face, family, "the font obtained is the form's family");
    }
    if (fallbackFont) {
        // Whatever height the other font has: the layout follows it.
    } else if (density == eolica::kDesignDensity) {
        CheckEqual(textHeight, eolica::kDesignTextHeight, "at the design density the text \"0\" is 13 px high");
    } else {
        Check(textHeight != eolica::kDesignTextHeight, "at another density the text height differs from 13");
    }
    const auto scale = [&](int length) { return eolica::ScaleToTextHeight(length, textHeight); };

    RECT frame{};
    GetWindowRect(w.form, &frame);
    CheckEqual(std::to_string(frame.left) + "," + std::to_string(frame.top),
               std::to_string(eolica::kFormLeft) + "," + std::to_string(eolica::kFormTop),
               "the frame opens at the design position, unscaled");
    RECT client{};
    GetClientRect(w.form, &client);
    CheckEqual(RectText(client),
               RectText({0, 0, scale(eolica::kClientWidth), scale(eolica::kClientHeight)}),
               "the client area is the form's, scaled to the text height");
    CheckText(Text(w.form), eolica::Cp1252ToWide(eolica::kFormCaption), "the window's caption");

    const LONG style = GetWindowLongW(w.form, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(w.form, GWL_EXSTYLE);
    Check((exStyle & WS_EX_TOOLWINDOW) != 0, "a tool window");
    Check((style & WS_SYSMENU) != 0 && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0,
          "a close box only");
    Check((style & WS_THICKFRAME) == 0, "a frame of fixed size");

    const TForm1 own(GetModuleHandleW(nullptr), nullptr, density);
    for (std::size_t i = 0; i < eolica::kFormControls.size(); ++i) {
        const eolica::FormControl& c = eolica::kFormControls[i];
        const std::string name(c.name);
        HWND control = w.controls[i];
        if (control == nullptr) {
            Check(false, name + " exists");
            continue;
        }
        const eolica::FormRect r = eolica::ScaleToTextHeight(c.rect, textHeight);
        if (c.kind == eolica::ControlKind::kLabel) {
            CheckLabel(w, own, i, r, client, density == eolica::kDesignDensity && !fallbackFont);
        } else {
            CheckEqual(RectText(ClientRectOf(control, w.form)),
                       RectText({r.left, r.top, r.left + r.width, r.top + r.height}),
                       name + " at its rectangle " + RectText(ClientRectOf(control, w.form)));
        }
        const std::wstring expectedClass = c.kind == eolica::ControlKind::kLabel  ? L"Static"
                                           : c.kind == eolica::ControlKind::kEdit ? L"Edit"
                                                                                  : L"Button";
        CheckText(ClassName(control), expectedClass, name + " is a system control of its kind");
        CheckText(Text(control), eolica::Cp1252ToWide(c.caption), name + "'s caption");
        const LONG controlStyle = GetWindowLongW(control, GWL_STYLE);
        CheckEqual((controlStyle & WS_TABSTOP) != 0, c.tabOrder.has_value(),
                   name + " is a tab stop exactly when it has a tab order");
        if (c.kind == eolica::ControlKind::kEdit) {
            Check((GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0 &&
                      (controlStyle & (ES_READONLY | ES_MULTILINE)) == 0,
                  name + " is an editable single-line field with a sunken border");
        }
    }

    group = "application";
    Check(w.application != nullptr && IsWindowVisible(w.application) &&
              (GetWindowLongW(w.application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0,
          "the taskbar entry is the application's window, which owns the calculator window");
    CheckText(Text(w.application), kTitle, "the application's title comes from the program file");
    CheckIcon();
    CheckWindowOrder(w);
    CheckRefusedWindow();
}

// ---- Presses of "calcola".

struct PressCase {
    std::wstring speed;
    enum { kResults, kWarning, kOverflow } ending;
    std::wstring edit2, edit3, edit4;  // afterwards; the box's text for a warning
};

void CheckPresses(Window& w) {
    group = "press";
    const std::wstring p = L"p", d = L"d", y = L"y";
    const PressCase cases[] = {
        {L"36", PressCase::kResults, L"0.50", L"12.00", L"4380.00"},
        {L"72", PressCase::kResults, L"4.00", L"96.00", L"35040.00"},
        {L"10", PressCase::kResults, L"0.01", L"0.26", L"93.88"},
        {L" 10", PressCase::kResults, L"0.01", L"0.26", L"93.88"},
        {L"100", PressCase::kResults, L"10.72", L"257.20", L"93878.60"},
        {L"1e2", PressCase::kResults, L"10.72", L"257.20", L"93878.60"},
        {L"12.", PressCase::kResults, L"0.02", L"0.44", L"162.22"},
        {L"0", PressCase::kResults, L"0.00", L"0.00", L"0.00"},
        {L"-0", PressCase::kResults, L"0.00", L"0.00", L"0.00"},
        {L".", PressCase::kResults, L"0.00", L"0.00", L"0.00"},
        {L"-10", PressCase::kResults, L"-0.01", L"-0.26", L"-93.88"},
        {L"-1", PressCase::kResults, L"-0.00", L"-0.00", L"-0.09"},
        {L"1e-39", PressCase::kResults, L"0.00", L"0.00", L"0.00"},
        {L"0e5119", PressCase::kResults, L"0.00", L"0.00", L"0.00"},
        {L"", PressCase::kWarning, kWarningEmpty, L"", L""},
        {L"10 ", PressCase::kWarning, kWarningMalformed, L"", L""},
        {L"7,5", PressCase::kWarning, kWarningMalformed, L"", L""},
        {L"abc", PressCase::kWarning, kWarningMalformed, L"", L""},
        {L"-", PressCase::kWarning, kWarningMalformed, L"", L""},
        {L" ", PressCase::kWarning, kWarningMalformed, L"", L""},
        {L"3\u00E0", PressCase::kWarning, kWarningMalformed, L"", L""},
        {L"3\u4E2D", PressCase::kWarning, kWarningMalformed, L"", L""},
        {L"1" + std::wstring(38, L'0') + L"x", PressCase::kWarning, kWarningMalformed, L"", L""},
        {L"1e20", PressCase::kOverflow, p, d, y},
        {L"0e5120", PressCase::kOverflow, p, d, y},
        {L"1" + std::wstring(39, L'0') + L"x", PressCase::kOverflow, p, d, y},
        {L"7.5e13", PressCase::kOverflow, L" 4.5E+0036", L" 1.1E+0038", y},
        {L"4.5e13", PressCase::kOverflow, L"976562499999617872000000000000000000.00", L" 2.3E+0037", y},
    };
    for (const PressCase& c : cases) {
        SetText(w.Edit1(), c.speed);
        SetText(w.Edit2(), p);
        SetText(w.Edit3(), d);
        SetText(w.Edit4(), y);
        const Box box = Press(w);
        std::string name = Narrow(c.speed);
        name.insert(name.begin(), '"');
        name += '"';
        switch (c.ending) {
            case PressCase::kResults:
                Check(!box.found, name + " opens no box");
                CheckText(Join(Fields(w)), Join({c.speed, c.edit2, c.edit3, c.edit4}), name + " results");
                break;
            case PressCase::kWarning:
                Check(box.found && box.caption == L"Warning" && box.icon,
                      name + " opens a box captioned Warning with an icon");
                CheckText(box.text, c.edit2, name + " warning text");
                CheckText(Join(Fields(w)), Join({c.speed, p, d, y}), name + " leaves every field");
                break;
            case PressCase::kOverflow:
                Check(box.found && box.caption == kTitle && box.icon,
                      name + " opens the error box captioned with the title, with an icon");
                CheckText(box.text, kOverflow, name + " error text");
                CheckText(Join(Fields(w)), Join({c.speed, c.edit2, c.edit3, c.edit4}),
                          name + " keeps the fields written before the overflow");
                break;
        }
    }
}

// ---- Hostile input: the same answers as the calculation gives, no hang.

// A million characters, as pasted. Runs of digits are shorter: the edit
// control under wine lays a run of digits out in a time that grows with
// the square of its length (a hundred thousand take seconds), which the
// calculation's own tests show is no matter of the calculation.
constexpr std::size_t kLong = 1000000;
constexpr std::size_t kLongDigits = 20000;

void CheckHostileInput(Window& w) {
    group = "hostile input";
    const struct {
        const char* name;
        std::wstring speed;
    } cases[] = {
        {"a long run of digits", std::wstring(kLongDigits, L'7')},
        {"a long run of zeros then 36", std::wstring(kLongDigits, L'0') + L"36"},
        {"a million letters", std::wstring(kLong, L'x')},
        {"36 then a million letters", L"36" + std::wstring(kLong, L'x')},
        {"a huge exponent", L"1e99999999999999999999"},
        {"a huge negative exponent", L"1e-99999999999999999999"},
        {"characters beyond 16 bits", L"\U0001F600" L"36"},
        {"a lone surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)) + L"36"},
        {"the euro sign", L"\u20AC5"},
    };
    for (const auto& c : cases) {
        const std::string cp1252 = eolica::WideToCp1252(c.speed);
        const eolica::Calculation expected = eolica::Calculate(cp1252);
        SetText(w.Edit1(), c.speed);
        SetText(w.Edit2(), L"p");
        SetText(w.Edit3(), L"d");
        SetText(w.Edit4(), L"y");
        const Box box = Press(w);
        const auto field = [](const std::optional<std::string>& text, const wchar_t* kept) {
            return text ? eolica::Cp1252ToWide(*text) : std::wstring(kept);
        };
        const std::wstring text = eolica::Cp1252ToWide(std::string(eolica::WarningText(expected.outcome)));
        const std::wstring expectedBox = expected.outcome == eolica::Outcome::kOverflow ? kOverflow : text;
        CheckText(box.text, expectedBox, std::string(c.name) + ": the box the calculation calls for");
        CheckText(Join({Text(w.Edit2()), Text(w.Edit3()), Text(w.Edit4())}),
                  Join({field(expected.power, L"p"), field(expected.day, L"d"), field(expected.year, L"y")}),
                  std::string(c.name) + ": the results the calculation gives");
        Check(Text(w.Edit1()).size() == c.speed.size(), std::string(c.name) + ": the speed field keeps it all");
    }
}

// ---- Keys and focus.

bool FocusIs(const Window& w, HWND control) {
    return WaitUntil([&] { return w.Focus() == control; }, 5000);
}

void CheckKeys(Window& w) {
    group = "keys";
    SetForegroundWindow(w.form);
    // Tab and Shift+Tab round the tab order, each field's whole text
    // selected when entered.
    SetText(w.Edit1(), L"36");
    SetText(w.Edit2(), L"abc");
    SetText(w.Edit3(), L"");
    SetText(w.Edit4(), L"");
    PostMessageW(w.form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w.Edit1()), TRUE);
    Check(FocusIs(w, w.Edit1()), "the focus in Edit1");
    const HWND order[] = {w.Edit2(), w.Button1(), w.Edit3(), w.Edit4(), w.Edit1()};
    for (HWND next : order) {
        Key(VK_TAB);
        Check(FocusIs(w, next), "Tab moves on to " + std::to_string(GetDlgCtrlID(next)));
    }
    const HWND reverse[] = {w.Edit4(), w.Edit3(), w.Button1(), w.Edit2()};
    for (HWND next : reverse) {
        Key(VK_TAB, {VK_SHIFT});
        Check(FocusIs(w, next), "Shift+Tab moves back to " + std::to_string(GetDlgCtrlID(next)));
    }
    const auto selection = static_cast<DWORD>(SendMessageW(w.Edit2(), EM_GETSEL, 0, 0));
    CheckEqual(std::to_string(LOWORD(selection)) + "-" + std::to_string(HIWORD(selection)),
               std::string("0-3"), "a field entered by Tab has its whole text selected");

    // Enter in a field runs nothing; Tab then carries on, so the Enter was
    // handled before the focus arrives on the button.
    Key(VK_TAB, {VK_SHIFT});
    Check(FocusIs(w, w.Edit1()), "back in Edit1");
    Key(VK_RETURN);
    Key(VK_TAB);
    Key(VK_TAB);
    Check(FocusIs(w, w.Button1()), "two Tabs reach the button");
    Check(WaitUntil([&] { return GetWindowLongW(w.Button1(), GWL_STYLE) & BS_DEFPUSHBUTTON; }, 5000),
          "the focused button is drawn as the default button");
    CheckText(Join(Fields(w)), Join({L"36", L"abc", L"", L""}), "Enter in a field runs nothing");
    Check(w.Box() == nullptr, "Enter in a field opens no box");

    // On the button: keys with modifiers and Esc run nothing; the check
    // after them is that a plain Enter then does.
    Key(VK_RETURN, {VK_SHIFT});
    Key(VK_RETURN, {VK_CONTROL});
    Key(VK_ESCAPE);
    Key(VK_SPACE, {VK_CONTROL});
    SetText(w.Edit2(), L"");
    Key(VK_RETURN);
    Check(WaitUntil([&] { return Text(w.Edit2()) == L"0.50"; }), "Enter on the button runs the calculation");
    CheckText(Join(Fields(w)), Join({L"36", L"0.50", L"12.00", L"4380.00"}), "Enter on the button: results");
    SetText(w.Edit2(), L"");
    Key(VK_SPACE);
    Check(WaitUntil([&] { return Text(w.Edit2()) == L"0.50"; }), "Space on the button runs the calculation");
    Check(w.Box() == nullptr, "Shift+Enter, Ctrl+Enter and Esc opened no box");
}

void CheckFocusAfterBoxes(Window& w) {
    group = "focus";
    const struct {
        const char* name;
        std::wstring speed;
        std::wstring text;
    } cases[] = {{"after a warning", L"", kWarningEmpty}, {"after the overflow box", L"1e20", kOverflow}};
    for (const auto& c : cases) {
        SetText(w.Edit1(), c.speed);
        const Box box = Press(w);
        CheckText(box.text, c.text, std::string(c.name) + ": the box");
        Check(FocusIs(w, w.Button1()), std::string(c.name) + ": the focus is back on the button");
        Check(IsWindowEnabled(w.form) != FALSE, std::string(c.name) + ": the window takes input again");
    }
    // Enter now runs the calculation again.
    SetText(w.Edit1(), L"72");
    SetForegroundWindow(w.form);
    Key(VK_RETURN);
    Check(WaitUntil([&] { return Text(w.Edit4()) == L"35040.00"; }), "after the boxes Enter computes");

    // Another window active in between: the focus comes back to Edit3.
    PostMessageW(w.form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w.Edit3()), TRUE);
    Check(FocusIs(w, w.Edit3()), "the focus in Edit3");
    if (auto other = Start()) {
        Check(WaitUntil([&] { return GetForegroundWindow() == other->form; }), "a second window is active");
        Stop(*other);
        group = "focus";
        SetForegroundWindow(w.form);
        Check(FocusIs(w, w.Edit3()), "activated again, the focus returns to Edit3");
    }
}

// ---- Start maximised and minimised.

void CheckShowCommands() {
    group = "start maximised";
    if (auto w = Start(SW_SHOWMAXIMIZED)) {
        Check(WaitUntil([&] { return IsZoomed(w->form) != FALSE; }), "the window shows maximised");
        Stop(*w);
    }
    group = "start minimised";
    if (auto w = Start(SW_SHOWMINNOACTIVE)) {
        Check(WaitUntil([&] { return IsIconic(w->application) != FALSE; }),
              "the application is minimised to its taskbar entry");
        Check(!IsWindowVisible(w->form), "the calculator window is not shown");
        PostMessageW(w->application, WM_SYSCOMMAND, SC_RESTORE, 0);
        Check(WaitUntil([&] { return IsWindowVisible(w->form) != FALSE; }), "restored, the window shows");
        Check(FocusIs(*w, w->Edit1()), "restored, the focus is in Edit1");
        Stop(*w);
    }
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    std::vector<std::wstring> arguments(argv + 1, argv + argc);
    const bool installed = !arguments.empty() && arguments.front() == L"--installed";
    if (installed) arguments.erase(arguments.begin());
    fallbackFont = !arguments.empty() && arguments.front() == L"--fallback-font";
    if (fallbackFont) arguments.erase(arguments.begin());
    if (arguments.empty() || arguments.size() > 2) {
        std::fprintf(stderr,
                     "usage: win32_window_tests [--installed] [--fallback-font] EOLICA_EXE "
                     "[form|press|keys|focus|hostile|show]\n");
        return 2;
    }
    SetProcessDPIAware();
    if (installed) {
        programPath = arguments[0];
        kTitle = L"eolica";
    } else {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        programPath = std::wstring(folder) + L"Eolica_Calcola.Tests.exe";
        if (!CopyFileW(arguments[0].c_str(), programPath.c_str(), FALSE)) {
            std::fprintf(stderr, "cannot copy the program\n");
            return 2;
        }
    }

    group = "start";
    const std::wstring only = arguments.size() > 1 ? arguments[1] : L"";
    const auto run = [&](const wchar_t* name) { return only.empty() || only == name; };
    if (auto w = Start()) {
        Check(FocusIs(*w, w->Edit1()), "the focus starts in Edit1");
        CheckText(Join(Fields(*w)), Join({L"", L"", L"", L""}), "every field starts empty");
        if (run(L"form")) CheckForm(*w);
        if (run(L"press")) CheckPresses(*w);
        if (run(L"keys")) CheckKeys(*w);
        if (run(L"focus")) CheckFocusAfterBoxes(*w);
        if (run(L"hostile")) CheckHostileInput(*w);
        group = "end";
        Stop(*w);
    }
    if (run(L"show")) CheckShowCommands();
    if (!installed) DeleteFileW(programPath.c_str());
    std::printf("%s: %d failed\n", failures == 0 ? "PASSED" : "FAILED", failures);
    return failures == 0 ? 0 : 1;
}
