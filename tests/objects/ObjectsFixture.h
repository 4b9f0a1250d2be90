// The rules' scene fixture plus a look at the back buffer: it is cleared to colour 0 before a
// pass runs, so whatever is not 0 afterwards was drawn by the pass.
#pragma once
#include <algorithm>
#include <cstring>
#include <ostream>

#include "rules/RulesFixture.h"

class ObjectsTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        ScreenMode = ScreenPlay;
        PaddleX = 300;
        ClearBack();
    }

    IDirectDrawSurface* Back() const { return form->BackSurface; }
    IDirectDrawSurface* Sprites() const { return form->SpriteSurface; }

    void ClearBack() {
        IDirectDrawSurface* b = Back();
        std::memset(b->Bits(), 0, size_t(b->Pitch()) * size_t(b->Height()));
    }

    // Forgets what was drawn inside r.
    void ClearRect(const TRect& r) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) Back()->SetPixel(x, y, 0);
    }
    // The score's corner, for tests of other parts of the display.
    void ClearScoreArea() { ClearRect(TRect{390, 10, 640, 60}); }

    bool Drawn(int x, int y) const { return Back()->PixelAt(x, y) != 0; }

    // The back buffer at (x, y) holds the source rectangle of the sprite sheet, pixel for pixel.
    ::testing::AssertionResult Shows(int x, int y, const TRect& src) const {
        for (int dy = 0; dy < src.Height(); ++dy)
            for (int dx = 0; dx < src.Width(); ++dx) {
                const uint32_t want = Sprites()->PixelAt(src.Left + dx, src.Top + dy);
                const uint32_t got = Back()->PixelAt(x + dx, y + dy);
                if (want != got)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x + dx << ", " << y + dy << ") is " << got << ", sheet ("
                           << src.Left + dx << ", " << src.Top + dy << ") is " << want;
            }
        return ::testing::AssertionSuccess();
    }

    // The smallest rectangle holding every drawn pixel; empty when nothing was drawn.
    TRect DrawnBounds() const {
        TRect r{640, 480, 0, 0};
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (Drawn(x, y)) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        if (r.Right == 0) return TRect{};
        return r;
    }
};

inline bool operator==(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
inline std::ostream& operator<<(std::ostream& o, const TRect& r) {
    return o << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}
