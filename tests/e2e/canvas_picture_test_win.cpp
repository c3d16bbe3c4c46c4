// The picture of the running program as the screen shows it, before and after the dialog has been
// covered, and on a second start.
#include "tests/e2e/driver_win.h"
#include "tests/ui/canvas_expectations.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace canvas_expectations;

// Compares the dialog's picture with its expected parts and with itself, from screenshots of the
// whole screen. The fixture saves a BMP, CutClient cuts the client area out of it, and SettledShot
// repeats this until two shots are equal. The first settled shot is the reference for the one
// taken after the cover window is gone and for the one from the second start. Both starts use one
// Program object, so Close waits for the first process to end before Open runs again.
const int LabelAndButtonIds[] = {IdFoundLabel, IdCountLabel, IdHelpLink, IdFolderLabel, IdSearch, IdExit};

// The dialog's client area cut out of a screenshot of the whole screen.
struct ClientShot {
    std::vector<COLORREF> pixels;
    // False for a default shot, which is how CutClient and Shoot report failure; At has no range
    // check, so test this first.
    bool Valid() const { return pixels.size() == static_cast<size_t>(Width * Height); }
    COLORREF At(int x, int y) const { return pixels[y * Width + x]; }
    // The returned function keeps a pointer to this shot, so the shot must outlive it.
    PixelAt Reader() const {
        return [this](int x, int y) { return At(x, y); };
    }
};

// Reads the 24-bit bottom-up BMP that SaveScreenshot writes.
ClientShot CutClient(const std::string& bmp, POINT origin) {
    // Returned empty when the file is too short, is not 24-bit bottom-up, or does not hold the
    // whole client area, as when the dialog hangs over a screen edge.
    ClientShot shot;
    if (bmp.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) {
        return shot;
    }
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    std::memcpy(&file, bmp.data(), sizeof file);
    std::memcpy(&info, bmp.data() + sizeof file, sizeof info);
    // BMP rows are padded to a multiple of four bytes: a width of 1366 gives 4098 bytes of pixels
    // and a stride of 4100.
    const int stride = (info.biWidth * 3 + 3) & ~3;
    if (info.biBitCount != 24 || info.biHeight <= 0 || origin.x < 0 || origin.y < 0 ||
        origin.x + Width > info.biWidth || origin.y + Height > info.biHeight ||
        bmp.size() < file.bfOffBits + static_cast<size_t>(stride) * info.biHeight) {
        return shot;
    }
    shot.pixels.resize(Width * Height);
    for (int y = 0; y < Height; ++y) {
        // The file's first row is the lowest on the screen, so rows count from the end: with a
        // height of 768 and origin.y of 100, y = 0 reads row 667.
        const unsigned char* row = reinterpret_cast<const unsigned char*>(bmp.data()) + file.bfOffBits +
                                   static_cast<size_t>(info.biHeight - 1 - (origin.y + y)) * stride;
        for (int x = 0; x < Width; ++x) {
            const unsigned char* p = row + (origin.x + x) * 3;
            shot.pixels[y * Width + x] = RGB(p[2], p[1], p[0]);
        }
    }
    return shot;
}

class CanvasOnScreen : public testing::Test {
protected:
    ClientShot Shoot(HWND dialog) {
        const std::string path = temp.Sub("screen" + std::to_string(shots++) + ".bmp");
        if (!SaveScreenshot(path)) {
            return {};
        }
        return CutClient(ReadFileBytes(path), ClientToScreenPoint(dialog, 0, 0));
    }

    // A shot once two in a row agree, so that nothing is still being painted.
    ClientShot SettledShot(HWND dialog) {
        ClientShot last = Shoot(dialog);
        for (int attempt = 0; attempt < 50; ++attempt) {
            Sleep(100);
            ClientShot next = Shoot(dialog);
            // The whole client area is compared here, term box included, so a caret blink between
            // two shots costs another attempt.
            if (next.Valid() && next.pixels == last.pixels) {
                return next;
            }
            last = std::move(next);
        }
        // After 50 attempts, at least five seconds, the last shot is still returned; it may be
        // invalid, so callers check Valid.
        ADD_FAILURE() << "the dialog did not settle";
        return last;
    }

    // Pixels that differ, leaving out the term box, whose caret blinks.
    static int Differences(const ClientShot& a, const ClientShot& b, const RECT& termBox) {
        int different = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const POINT p{x, y};
                if (!PtInRect(&termBox, p) && a.At(x, y) != b.At(x, y)) {
                    ++different;
                }
            }
        }
        return different;
    }

    // Starts the program on a folder and waits until its picture is on the screen.
    HWND Open() {
        EXPECT_TRUE(program.Start("\"" + folder + "\""));
        HWND dialog = WaitForMainDialog(program.Pid());
        if (dialog) {
            BringToFront(dialog);
            // Off the dialog, so that no button is drawn hot from the last run's click.
            MoveMouse(dialog, -60, -60);
            EXPECT_TRUE(WaitUntil([&] { return Pixel(dialog, 0, 1) == Grey(163); }, 10000));
        }
        return dialog;
    }

    void Close(HWND dialog) {
        ClickControl(dialog, IdExit);
        // WaitExit leaves this alone on a timeout, so 99 makes the check for 0 fail as well
        // instead of passing by chance.
        DWORD code = 99;
        EXPECT_TRUE(program.WaitExit(15000, &code));
        EXPECT_EQ(code, 0u);
    }

    // Declared first because the members below take their paths from it; destruction runs in
    // reverse, so the program is ended before temp goes.
    TempDir temp;
    Program program{temp.Sub("bin")};
    std::string folder = temp.Sub("films", true);
    int shots = 0;
};

LRESULT CALLBACK CoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A topmost magenta window of the test's own over the whole dialog.
HWND CoverWindow(HWND dialog) {
    static const HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    WNDCLASSA cls{};
    cls.lpfnWndProc = CoverProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.hbrBackground = magenta;
    cls.lpszClassName = "CanvasTestCover";
    RegisterClassA(&cls);
    RECT r{};
    GetWindowRect(dialog, &r);
    // Reaches ten pixels beyond the dialog on each side: a window of 280 by 150 gets a cover of
    // 300 by 170.
    return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls.lpszClassName, "", WS_POPUP | WS_VISIBLE, r.left - 10,
                           r.top - 10, r.right - r.left + 20, r.bottom - r.top + 20, nullptr, nullptr,
                           cls.hInstance, nullptr);
}

void PumpOwnMessages() {
    // The cover belongs to this thread, so its messages are handled when this thread dispatches
    // them; the loop ends once the queue is empty.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

TEST_F(CanvasOnScreen, PictureSurvivesCoveringAndEveryStart) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Pixel(dialog, 0, 1), Grey(163));
    EXPECT_EQ(Pixel(dialog, 0, 119), Grey(194));
    EXPECT_EQ(Pixel(dialog, 279, 119), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(dialog, 140, 0), GetSysColor(COLOR_BTNFACE));

    const ClientShot before = SettledShot(dialog);
    ASSERT_TRUE(before.Valid());
    // The labels and buttons lie over the picture; the term box too, once it is there.
    std::vector<RECT> controls;
    for (int id : LabelAndButtonIds) {
        controls.push_back(Control(dialog, id).rect);
    }
    RECT termBox = Control(dialog, IdTermBox).rect;
    // Control gives an empty rectangle while the term box does not exist yet; this fixed one then
    // takes its place in the gradient check and in both comparisons.
    if (IsRectEmpty(&termBox)) {
        termBox = RECT{18, 32, 262, 56};
    }
    controls.push_back(termBox);
    const auto underControl = [&](int x, int y) {
        for (const RECT& r : controls) {
            if (PtInRect(&r, POINT{x, y})) {
                return true;
            }
        }
        return false;
    };
    {
        SCOPED_TRACE("gradient");
        ExpectGradient(before.Reader(), underControl);
    }
    {
        SCOPED_TRACE("emblem");
        ExpectEmblem(before.Reader());
    }
    {
        SCOPED_TRACE("version text");
        const HFONT font = MakeCanvasFont();
        ExpectVersionText(before.Reader(), font);
        DeleteObject(font);
    }

    HWND cover = CoverWindow(dialog);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(WaitUntil(
        [&] {
            PumpOwnMessages();
            const ClientShot shot = Shoot(dialog);
            return shot.Valid() && shot.At(0, 1) == RGB(255, 0, 255) && shot.At(279, 119) == RGB(255, 0, 255);
        },
        5000, 50))
        << "the cover window never showed over the dialog";
    DestroyWindow(cover);
    PumpOwnMessages();
    // Waits for the picture's own colours first: SettledShot asks just for two equal shots and
    // would accept two that still show magenta.
    EXPECT_TRUE(WaitUntil(
        [&] {
            const ClientShot shot = Shoot(dialog);
            return shot.Valid() && shot.At(0, 1) == Grey(163) && shot.At(279, 119) == RGB(255, 255, 255);
        },
        5000, 50))
        << "the picture did not come back";
    const ClientShot uncovered = SettledShot(dialog);
    ASSERT_TRUE(uncovered.Valid());
    EXPECT_EQ(Differences(before, uncovered, termBox), 0);
    Close(dialog);

    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const ClientShot again = SettledShot(dialog);
    ASSERT_TRUE(again.Valid());
    EXPECT_EQ(Differences(before, again, termBox), 0);
    Close(dialog);
}

}  // namespace
