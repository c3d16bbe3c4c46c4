// The picture on the real dialog's canvas, read back from the canvas's off-screen surface.
#include "base/shared_state.h"
#include "tests/ui/canvas_expectations.h"
#include "ui/canvas_win.h"
#include "ui/decoration_win.h"
#include "ui/decoration.h"
#include "ui/dialog_host_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <vector>

namespace {

using namespace canvas_expectations;

// A copy of the canvas in row-major order, pixel (x, y) at y * Width + x. Being a copy, it stays
// readable after the dialog and its surface are gone, which the two-dialog comparison depends on.
struct Picture {
    std::vector<COLORREF> pixels = std::vector<COLORREF>(Width * Height);
    COLORREF At(int x, int y) const { return pixels[y * Width + x]; }
    // The returned function holds a pointer to this Picture, so it must not be called after the
    // Picture is gone.
    PixelAt Reader() const {
        return [this](int x, int y) { return At(x, y); };
    }
};

// Builds the real dialog as the program does and draws its picture; the dialog stays hidden.
class CanvasPicture : public testing::Test {
protected:
    void SetUp() override { Build(); }
    void TearDown() override { Destroy(); }

    // Kept apart from SetUp so that a test can build a second dialog. It returns void because the
    // ASSERT macros leave the function with a plain return.
    void Build() {
        SearchRoot = "C:\\";
        ASSERT_NE(BuildMainDialog(), nullptr);
        canvas_ = GetDlgItem(MainDialog, IdCanvas);
        ASSERT_NE(canvas_, nullptr);
        surface_ = SurfaceOfCanvas(canvas_);
        ASSERT_NE(surface_, nullptr);
        DrawDecoration();
    }

    void Destroy() {
        if (MainDialog) {
            DestroyWindow(MainDialog);
        }
        // The surface goes with its window, so the borrowed pointer is dropped here. canvas_ keeps
        // the dead handle, which one test looks up again to see that no surface is still found for
        // it.
        surface_ = nullptr;
    }

    Picture Read() const {
        Picture picture;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                picture.pixels[y * Width + x] = GetPixel(surface_->dc.get(), x, y);
            }
        }
        return picture;
    }

    HWND canvas_ = nullptr;
    CanvasSurface* surface_ = nullptr;
};

TEST_F(CanvasPicture, GradientOutsideTheEmblem) {
    ASSERT_EQ(surface_->width, Width);
    ASSERT_EQ(surface_->height, Height);
    const Picture picture = Read();
    struct Checkpoint {
        int x, y, grey;
    };
    const Checkpoint checkpoints[] = {
        {0, 1, 163}, {0, 119, 194}, {55, 1, 178}, {111, 1, 192}, {167, 1, 208}, {223, 1, 222},
        {279, 57, 252}, {279, 64, 254}, {279, 65, 255}, {225, 119, 255}, {279, 119, 255},
    };
    for (const Checkpoint& c : checkpoints) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << ")");
        EXPECT_EQ(picture.At(c.x, c.y), Grey(c.grey));
    }
    // Row 0 holds only the left-out end pixels of the gradient lines and keeps the fill.
    ExpectGradient(picture.Reader());
}

TEST_F(CanvasPicture, EmblemStrokesTakeTheirOwnDrawsInOrder) {
    const Picture picture = Read();
    ExpectEmblem(picture.Reader());
}

TEST_F(CanvasPicture, VersionTextIsMidGreyAtItsPlace) {
    const Picture picture = Read();
    const HDC dc = surface_->dc.get();
    // The expected text is worked out with the font still selected in the surface's own DC.
    ExpectVersionText(picture.Reader(), static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    EXPECT_EQ(surface_->lineHeight, metrics.tmHeight + metrics.tmExternalLeading);

    // The current position ends at the start of the next line.
    EXPECT_EQ(surface_->x, 0);
    EXPECT_EQ(surface_->y, VersionTextY + surface_->lineHeight);
    POINT at{};
    GetCurrentPositionEx(dc, &at);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, VersionTextY + surface_->lineHeight);
    // With TA_UPDATECP set, GDI writes text at the DC's current position and moves it along, so
    // the DC's position and the surface's x and y have to agree.
    EXPECT_EQ(GetTextAlign(dc) & TA_UPDATECP, static_cast<UINT>(TA_UPDATECP));
}

// Nothing seeds the colours: a second dialog gets the identical picture.
TEST_F(CanvasPicture, EveryBuildDrawsTheSamePicture) {
    const Picture first = Read();
    Destroy();
    // canvas_ names a destroyed window here; the lookup has to give null, not the old surface.
    EXPECT_EQ(SurfaceOfCanvas(canvas_), nullptr);
    Build();
    const Picture second = Read();
    int different = 0;
    for (size_t n = 0; n < first.pixels.size(); ++n) {
        // Each comparison adds 0 or 1, so a changed picture fails once with a count instead of
        // once per pixel.
        different += first.pixels[n] != second.pixels[n];
    }
    EXPECT_EQ(different, 0);
}

// WM_DRAWITEM to the dialog copies the surface; an item action without ODA_DRAWENTIRE copies nothing.
TEST_F(CanvasPicture, DrawItemCopiesTheSurface) {
    const Picture picture = Read();
    const HDC target = CreateCompatibleDC(surface_->dc.get());
    // Made compatible with the surface's DC, not with target: a new memory DC holds a 1 by 1
    // monochrome bitmap, and a bitmap made from it would have no colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(surface_->dc.get(), Width, Height);
    const HGDIOBJ oldBitmap = SelectObject(target, bitmap);
    // Red and green differ, so this is no grey and can't be mistaken for a gradient pixel.
    const COLORREF sentinel = RGB(0xCC, 0x11, 0xCC);
    const HBRUSH sentinelBrush = CreateSolidBrush(sentinel);
    RECT all{0, 0, Width, Height};
    FillRect(target, &all, sentinelBrush);

    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = IdCanvas;
    item.hwndItem = canvas_;
    item.hDC = target;
    item.rcItem = all;
    item.itemAction = ODA_FOCUS;
    SendMessageA(MainDialog, WM_DRAWITEM, IdCanvas, reinterpret_cast<LPARAM>(&item));
    // In the picture these two pixels are greys 163 and 255, so a copy would have replaced the
    // sentinel in both.
    EXPECT_EQ(GetPixel(target, 0, 1), sentinel);
    EXPECT_EQ(GetPixel(target, 279, 119), sentinel);

    item.itemAction = ODA_DRAWENTIRE;
    SendMessageA(MainDialog, WM_DRAWITEM, IdCanvas, reinterpret_cast<LPARAM>(&item));
    int different = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            different += GetPixel(target, x, y) != picture.At(x, y);
        }
    }
    EXPECT_EQ(different, 0);
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(target, oldBitmap);
    DeleteObject(bitmap);
    DeleteObject(sentinelBrush);
    DeleteDC(target);
}

}  // namespace
