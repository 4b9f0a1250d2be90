// Text and fills on surfaces through a canvas.
#include <set>

#include "PlatformTest.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

namespace {
// A canvas that borrows its surface's device context when drawing needs one.
class SurfaceCanvas : public TCanvas {
public:
    // The surface is only borrowed and has to outlive the canvas for as long as a device context
    // is out.
    explicit SurfaceCanvas(IDirectDrawSurface* s) : surface_(s) {}
    ~SurfaceCanvas() override { Give(); }
    void CreateHandle() override {
        // Counted before the attempt, so a refused request counts as well. If GetDC fails the
        // handle stays null, and the drawing call that needed it throws.
        ++borrowed;
        HDC dc = nullptr;
        if (surface_->GetDC(&dc) == DD_OK) SetHandle(dc);
    }
    void Give() {
        // Makes a second call harmless: tests give the handle back themselves, and the destructor
        // calls this again.
        if (!Handle()) return;
        HDC dc = Handle();
        // Forgotten before it is released, so the canvas does not hold a context that is no longer
        // valid; the next drawing call then borrows a new one.
        SetHandle(nullptr);
        surface_->ReleaseDC(dc);
    }
    int borrowed = 0;

private:
    IDirectDrawSurface* surface_;
};

struct Ink {
    std::set<uint32_t> values;
    int count = 0;
    // Starts inside out, so the first pixel found sets all four sides. Right and Bottom are
    // exclusive: a lone pixel at 15,15 gives 15,15,16,16. With a count of 0 the box has no
    // meaning.
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
};

// The pixels of a surface that differ from `background`.
Ink InkOf(const IDirectDrawSurface* s, uint32_t background) {
    Ink ink;
    for (int y = 0; y < s->Height(); ++y)
        for (int x = 0; x < s->Width(); ++x) {
            uint32_t v = s->PixelAt(x, y);
            if (v == background) continue;
            ink.values.insert(v);
            ++ink.count;
            ink.box.Left = std::min(ink.box.Left, x);
            ink.box.Top = std::min(ink.box.Top, y);
            ink.box.Right = std::max(ink.box.Right, x + 1);
            ink.box.Bottom = std::max(ink.box.Bottom, y + 1);
        }
    return ink;
}
}  // namespace

class CanvasTest : public PlatformTest {};

// The glyph height expected further down is worked out from this font's proportions, so it depends
// on this mapping.
TEST_F(CanvasTest, ArialResolvesToLiberationSans) {
    std::string file = ResolveFontFile("Arial");
    EXPECT_NE(file.find("LiberationSans-Regular"), std::string::npos) << file;
}

TEST_F(CanvasTest, TextIsDrawnInOneMappedColourWithoutAntialiasing) {
    for (int bpp : {8, 16}) {
        OpenDisplay(bpp);
        IDirectDrawSurface* s = MakeSurface(300, 60);
        SurfaceCanvas canvas(s);
        canvas.Font.Name = "Arial";
        canvas.Font.Size = 20;
        canvas.Font.Color = clYellow;
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.TextOut(10, 5, "Версия 27.02.1998.");
        canvas.Give();
        // Relies on a new surface being filled with 0. One blended edge pixel would add a second
        // value to the set, so a single value proves that there is no antialiasing.
        Ink ink = InkOf(s, 0);
        const uint32_t yellow = dd->MapColor(255, 255, 0);
        EXPECT_EQ(ink.values, std::set<uint32_t>{yellow}) << bpp << " bits";
        EXPECT_GT(ink.count, 200);
        EXPECT_GE(ink.box.Left, 10);
        EXPECT_GE(ink.box.Top, 5);
        EXPECT_GT(ink.box.Width(), 150);    // the whole line, Cyrillic included, was drawn
        // The canvas is still alive here, but its handle has been given back, so its destructor
        // will not touch the surface.
        dd->Release();
        dd = nullptr;
    }
}

// 20 points at 96 dpi: about 27 pixels from ascender to descender.
TEST_F(CanvasTest, PointSizesAreAt96Dpi) {
    OpenDisplay(8);
    IDirectDrawSurface* s = MakeSurface(200, 100);
    SurfaceCanvas canvas(s);
    canvas.Font.Name = "Arial";
    // A point is 1/72 inch, so 36 * 96 / 72 = 48.
    canvas.Font.Size = 36;   // 48 pixels
    canvas.Font.Color = clWhite;
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.TextOut(0, 0, "H");
    canvas.Give();
    Ink ink = InkOf(s, 0);
    // A capital H of Liberation Sans is 0.716 em high: 34 pixels at 48 pixels per em.
    EXPECT_NEAR(ink.box.Height(), 34, 2);
}

TEST_F(CanvasTest, SolidBrushPaintsTheBackgroundAndClearDoesNot) {
    OpenDisplay(8);
    IDirectDrawSurface* s = MakeSurface(200, 60);
    SurfaceCanvas canvas(s);
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 12;
    canvas.Font.Color = clWhite;
    canvas.Brush.Color = clBlue;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.TextOut(5, 5, "ok");
    canvas.Give();
    Ink solid = InkOf(s, 0);
    const uint32_t blue = dd->MapColor(0, 0, 255), white = dd->MapColor(255, 255, 255);
    EXPECT_EQ(solid.values, (std::set<uint32_t>{blue, white}));
    // The text starts at 5,5, and the letter's shape does not reach this corner, so only the brush
    // can have coloured it.
    EXPECT_EQ(s->PixelAt(5, 5), blue);   // the corner of the text cell
    int width = canvas.TextWidth("ok");
    // Measuring text may borrow the handle again, so it is given back once more.
    canvas.Give();
    // The solid brush fills the whole text cell, so the painted box is as wide as the measured
    // text, including the space around the letters.
    EXPECT_EQ(solid.box.Width(), width);

    IDirectDrawSurface* t = MakeSurface(200, 60);
    SurfaceCanvas clear(t);
    // Same font, text and brush colour as before: only the brush style differs, so the missing
    // blue is due to that alone.
    clear.Font = canvas.Font;
    clear.Brush.Color = clBlue;
    clear.Brush.Style = TBrushStyle::bsClear;
    clear.TextOut(5, 5, "ok");
    clear.Give();
    EXPECT_EQ(InkOf(t, 0).values, std::set<uint32_t>{white});
}

TEST_F(CanvasTest, FillRectUsesTheBrushColourAndClips) {
    OpenDisplay(16);
    IDirectDrawSurface* s = MakeSurface(20, 20);
    SurfaceCanvas canvas(s);
    canvas.Brush.Color = clGreen;
    // Reaches past the 20 by 20 surface: only columns and rows 15 to 19 remain, 5 * 5 = 25 pixels.
    canvas.FillRect(Rect(15, 15, 40, 40));
    canvas.Give();
    Ink ink = InkOf(s, 0);
    EXPECT_EQ(ink.values, std::set<uint32_t>{Rgb565(0, 128, 0)});
    EXPECT_EQ(ink.count, 25);
    EXPECT_EQ(ink.box.Left, 15);
}

TEST_F(CanvasTest, DrawingBorrowsAHandleOnlyWhenNeeded) {
    OpenDisplay(8);
    IDirectDrawSurface* s = MakeSurface(20, 20);
    SurfaceCanvas canvas(s);
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 9;
    canvas.Brush.Style = TBrushStyle::bsClear;
    // Setting the font and brush must not borrow anything; the first fill does, and the second
    // uses the same handle.
    EXPECT_EQ(canvas.borrowed, 0);
    EXPECT_FALSE(s->DCOut());
    canvas.FillRect(Rect(0, 0, 2, 2));
    canvas.FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(canvas.borrowed, 1);
    EXPECT_TRUE(s->DCOut());
    canvas.Give();
    // After the handle is given back, the next drawing call has to borrow again, which brings the
    // count to 2.
    canvas.TextOut(0, 0, "a");
    EXPECT_EQ(canvas.borrowed, 2);
}

TEST_F(CanvasTest, NoHandleMeansCanvasDoesNotAllowDrawing) {
    OpenDisplay(8);
    IDirectDrawSurface* s = MakeSurface(20, 20);
    s->MarkLost();   // the surface refuses its device context
    SurfaceCanvas canvas(s);
    try {
        canvas.TextOut(0, 0, "x");
        FAIL() << "drawing without a handle succeeded";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Canvas does not allow drawing");
    }
    // The failed attempt left no handle behind, so filling asks again and fails in the same way as
    // text.
    EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    // The base canvas has no surface to borrow a handle from, so it refuses to draw as well.
    TCanvas plain;
    EXPECT_THROW(plain.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST_F(CanvasTest, UnknownFontFamilyStillDrawsWithTheFallback) {
    OpenDisplay(8);
    IDirectDrawSurface* s = MakeSurface(100, 40);
    SurfaceCanvas canvas(s);
    canvas.Font.Name = "No Such Family 12345";
    canvas.Font.Size = 12;
    canvas.Font.Color = clWhite;
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.TextOut(0, 0, "abc");
    canvas.Give();
    // A low bound on purpose: it asks that something was drawn, not which font the fallback chose.
    EXPECT_GT(InkOf(s, 0).count, 10);
}
