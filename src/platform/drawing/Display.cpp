// The display object: surfaces in memory (8-bit indexed or 16-bit 565), palettes, colour keys,
// blits and their result codes, the flipping chain; showing the front buffer is the back end's.
#include "platform/Display.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Forms.h"
#include "platform/core/Trace.h"
#include "platform/drawing/Colours.h"
#include "platform/drawing/DeviceContext.h"
#include "platform/drawing/RowCopies.h"
#include "platform/drawing/ScreenBackEnd.h"

namespace {
IDirectDraw* current = nullptr;

constexpr int kMaxSurfaceSide = 16384;

// Faults tests ask for, consumed in the order they were asked.
struct InjectedFault {
    IDirectDraw::Call call;
    HRESULT code;
    int skip;
    int repeat;
};
std::vector<InjectedFault> faults;

bool IsPositiveRect(const TRect& r) { return r.Right > r.Left && r.Bottom > r.Top; }

bool RectInside(const TRect& r, int width, int height) {
    return r.Left >= 0 && r.Top >= 0 && r.Right <= width && r.Bottom <= height;
}

}  // namespace

// ---- palettes ----

HRESULT IDirectDrawPalette::SetEntries(int start, int count, const PALETTEENTRY* entries) {
    if (start < 0 || count < 0 || start + count > 256 || (count > 0 && !entries)) return DDERR_INVALIDPARAMS;
    std::copy(entries, entries + count, entries_.begin() + start);
    return DD_OK;
}

uint32_t IDirectDrawPalette::Release() {
    if (--refs_ > 0) return refs_;
    if (owner_) owner_->Forget(this);
    delete this;
    return 0;
}

// ---- surfaces ----

IDirectDrawSurface::IDirectDrawSurface(IDirectDraw* owner, int width, int height, int bpp)
    : owner_(owner), width_(width), height_(height), bpp_(bpp),
      pixels_(size_t(width) * size_t(height) * size_t(bpp / 8), 0) {}

IDirectDrawSurface::~IDirectDrawSurface() { delete dc_; }

void IDirectDrawSurface::Settle() const {
    if (owner_) owner_->Settle();
}

const uint8_t* IDirectDrawSurface::Bits() const {
    Settle();
    return pixels_.data();
}

// Pixels, text or memory changed some way other than a blit: a new picture, whose making is not
// known.
void IDirectDrawSurface::DrawnOutsideBlits() {
    Settle();
    version_ = NewPictureVersion();
    recipe_.Forget();
}

// A blit over the whole surface without a key starts its recipe again; a copy within the surface
// reads what the recipe does not say.
void IDirectDrawSurface::NoteBlit(const IDirectDrawSurface* source, const TRect& sourceRect, int x, int y,
                                  bool keyed) {
    const BlitStep step{source->version_, sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height(),
                        x, y, keyed, keyed ? source->key_ : 0, keyed ? source->keyHigh_ : 0};
    version_ = NewPictureVersion();
    if (source == this)
        recipe_.Forget();
    else if (!keyed && x == 0 && y == 0 && sourceRect.Width() == width_ && sourceRect.Height() == height_)
        recipe_.Restart(step);
    else
        recipe_.Add(step);
}

HRESULT IDirectDrawSurface::CheckBlitSource(const IDirectDrawSurface* source) const {
    if (!source || source->owner_ != owner_ || source->bpp_ != bpp_) return DDERR_INVALIDPARAMS;
    if (lost_ || source->lost_) return DDERR_SURFACELOST;
    if (dcOut_ || source->dcOut_) return DDERR_SURFACEBUSY;
    return DD_OK;
}

HRESULT IDirectDrawSurface::BltFast(int x, int y, IDirectDrawSurface* source, const TRect* sourceRect,
                                    uint32_t flags) {
    if (HRESULT injected = owner_->InjectedFailure(IDirectDraw::Call::BltFast)) return injected;
    if (HRESULT bad = CheckBlitSource(source)) return bad;
    TRect r = sourceRect ? *sourceRect : Rect(0, 0, source->width_, source->height_);
    // No clipping: a rectangle that is empty or reaches outside either surface draws nothing.
    if (!IsPositiveRect(r) || !RectInside(r, source->width_, source->height_)) return DDERR_INVALIDRECT;
    // Widened: a place near the end of the 32-bit range must not wrap back onto the surface.
    if (x < 0 || y < 0 || int64_t(x) + r.Width() > width_ || int64_t(y) + r.Height() > height_)
        return DDERR_INVALIDRECT;

    const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) && source->hasKey_;
    const bool covering = !keyed && source != this && x == 0 && y == 0 && r.Width() == width_ && r.Height() == height_;
    const HeldBlit blit{source, r, x, y, keyed, source->key_, source->keyHigh_};
    if (source != this && (owner_->deferring_ == this || (covering && (caps_ & DDSCAPS_BACKBUFFER))) &&
        int(held_.size()) < kMaxRecipeSteps) {
        if (owner_->deferring_ != this) StartHolding();
        NoteBlit(source, r, x, y, keyed);
        held_.push_back(blit);
        return DD_OK;
    }
    owner_->Settle();
    NoteBlit(source, r, x, y, keyed);
    Copy(blit, r, x, y);
    return DD_OK;
}

// The rectangle `from` of the blit's source to (x, y).
void IDirectDrawSurface::Copy(const HeldBlit& blit, const TRect& from, int x, int y) {
    const IDirectDrawSurface* source = blit.source;
    const int bytes = bpp_ / 8;
    const int w = from.Width(), h = from.Height();
    std::vector<uint8_t> overlapCopy;
    const uint8_t* src = source->pixels_.data() + ptrdiff_t(from.Top) * source->Pitch() + ptrdiff_t(from.Left) * bytes;
    int srcPitch = source->Pitch();
    uint8_t* dst = pixels_.data() + ptrdiff_t(y) * Pitch() + ptrdiff_t(x) * bytes;
    if (source == this) {
        // A copy within one surface reads the picture as it was before the copy.
        overlapCopy.resize(size_t(w) * size_t(h) * size_t(bytes));
        CopyOpaqueRows(overlapCopy.data(), w * bytes, src, srcPitch, w * bytes, h);
        src = overlapCopy.data();
        srcPitch = w * bytes;
    }
    if (!blit.keyed)
        CopyOpaqueRows(dst, Pitch(), src, srcPitch, w * bytes, h);
    else if (bytes == 1)
        CopyKeyedRows8(dst, Pitch(), src, srcPitch, w, h, blit.key, blit.keyHigh);
    else
        CopyKeyedRows16(dst, Pitch(), src, srcPitch, w, h, blit.key, blit.keyHigh);
}

// A frame of the back buffer starts with a blit over all of it: its blits are held until the
// frame is flipped (or anything else touches a surface), since a frame drawn as the picture the
// buffer holds was drawn needs none of them, and one drawn nearly so only where they differ.
void IDirectDrawSurface::StartHolding() {
    owner_->Settle();
    owner_->deferring_ = this;
    std::swap(heldRecipe_, recipe_);
}

// The held blits land: nowhere when the picture they make is the one the memory holds, only
// where the two recipes differ when both are known, all of them otherwise.
void IDirectDrawSurface::LandHeldBlits() {
    std::vector<TRect> differ;
    if (RecipeDifference(recipe_, heldRecipe_, &differ)) {
        for (const TRect& area : differ)
            for (const HeldBlit& blit : held_) {
                const TRect to = Rect(std::max(blit.x, area.Left), std::max(blit.y, area.Top),
                                      std::min(blit.x + blit.from.Width(), area.Right),
                                      std::min(blit.y + blit.from.Height(), area.Bottom));
                if (!IsPositiveRect(to)) continue;
                const int dx = to.Left - blit.x, dy = to.Top - blit.y;
                const TRect from = Rect(blit.from.Left + dx, blit.from.Top + dy, blit.from.Left + dx + to.Width(),
                                        blit.from.Top + dy + to.Height());
                Copy(blit, from, to.Left, to.Top);
            }
    } else {
        for (const HeldBlit& blit : held_) Copy(blit, blit.from, blit.x, blit.y);
    }
    held_.clear();
    heldRecipe_.Forget();
}

// The back buffer's storage becomes the front's and the other way round, so after a flip the
// back buffer holds the frame before last.
HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface* target, uint32_t /*flags*/) {
    const int unchangedAhead = std::exchange(owner_->unchangedAhead_, 0);
    if (!primary_ || !back_) return DDERR_NOTFLIPPABLE;
    if (target && target != back_) return DDERR_INVALIDPARAMS;
    if (lost_ || back_->lost_) return DDERR_SURFACELOST;
    if (dcOut_ || back_->dcOut_) return DDERR_SURFACEBUSY;
    if (HRESULT injected = owner_->InjectedFailure(IDirectDraw::Call::Flip)) return injected;
    owner_->Settle();
    FlipChanges& changes = owner_->lastFlip_;
    // The front buffer the window was given at the last flip, if nothing drew on it since.
    const bool frontAsShown = owner_->flips_ > 0 && version_ == owner_->shownFrontVersion_;
    changes.known = RecipeDifference(back_->recipe_, recipe_, &changes.areas) && frontAsShown;
    std::swap(pixels_, back_->pixels_);
    std::swap(version_, back_->version_);
    std::swap(recipe_, back_->recipe_);
    ++owner_->flips_;
    changes.flip = owner_->flips_;
    changes.frontVersion = version_;
    owner_->shownFrontVersion_ = version_;
    const ScreenBackEnd& screen = CurrentScreenBackEnd();
    if (screen.present) screen.present(*owner_);
    if (owner_->flips_ == 1) TraceMoment("first frame");
    if (screen.paceFrame) screen.paceFrame(unchangedAhead);
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(uint32_t caps, IDirectDrawSurface** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT injected = owner_->InjectedFailure(IDirectDraw::Call::GetAttachedSurface)) return injected;
    if (!(caps & DDSCAPS_BACKBUFFER) || !back_) return DDERR_NOTFOUND;
    back_->AddRef();
    *out = back_;
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetColorKey(uint32_t flags, const DDCOLORKEY* key) {
    if (HRESULT injected = owner_->InjectedFailure(IDirectDraw::Call::SetColorKey)) return injected;
    Settle();
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    if (!key) {
        hasKey_ = false;
        return DD_OK;
    }
    if (key->dwColorSpaceHighValue < key->dwColorSpaceLowValue) return DDERR_INVALIDPARAMS;
    hasKey_ = true;
    key_ = key->dwColorSpaceLowValue;
    keyHigh_ = key->dwColorSpaceHighValue;
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(IDirectDrawPalette* palette) {
    if (HRESULT injected = owner_->InjectedFailure(IDirectDraw::Call::SetPalette)) return injected;
    if (palette) palette->AddRef();
    if (palette_) palette_->Release();
    palette_ = palette;
    return DD_OK;
}

// A lost surface gets its memory back with the picture gone.
HRESULT IDirectDrawSurface::Restore() {
    if (HRESULT injected = owner_->InjectedFailure(IDirectDraw::Call::Restore)) return injected;
    Settle();
    auto restoreOne = [](IDirectDrawSurface* s) {
        if (!s->lost_) return;
        std::fill(s->pixels_.begin(), s->pixels_.end(), uint8_t(0));
        s->DrawnOutsideBlits();
        s->lost_ = false;
    };
    restoreOne(this);
    if (back_) restoreOne(back_);
    return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() const { return lost_ ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface::GetDC(HDC* dc) {
    if (!dc) return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (HRESULT injected = owner_->InjectedFailure(IDirectDraw::Call::GetDC)) return injected;
    if (lost_) return DDERR_SURFACELOST;
    if (dcOut_) return DDERR_DCALREADYCREATED;
    dc_ = new DeviceContext(this);
    dcOut_ = true;
    DrawnOutsideBlits();
    *dc = dc_;
    return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC dc) {
    if (!dcOut_ || dc != dc_) return DDERR_NODC;
    delete dc_;
    dc_ = nullptr;
    dcOut_ = false;
    DrawnOutsideBlits();
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc) const {
    if (!desc) return DDERR_INVALIDPARAMS;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (primary_ ? DDSD_BACKBUFFERCOUNT : 0);
    desc->dwWidth = uint32_t(width_);
    desc->dwHeight = uint32_t(height_);
    desc->dwBackBufferCount = back_ ? 1 : 0;
    desc->ddsCaps = caps_;
    return DD_OK;
}

uint32_t IDirectDrawSurface::Release() {
    if (--refs_ > 0) return refs_;
    Settle();   // it may be the source of a held blit
    if (back_) back_->Release();
    back_ = nullptr;
    if (palette_) palette_->Release();
    palette_ = nullptr;
    if (owner_) owner_->Forget(this);
    delete this;
    return 0;
}

uint32_t IDirectDrawSurface::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    Settle();
    const uint8_t* p = pixels_.data() + ptrdiff_t(y) * Pitch() + ptrdiff_t(x) * (bpp_ / 8);
    if (bpp_ == 8) return *p;
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void IDirectDrawSurface::SetPixel(int x, int y, uint32_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    DrawnOutsideBlits();
    uint8_t* p = pixels_.data() + ptrdiff_t(y) * Pitch() + ptrdiff_t(x) * (bpp_ / 8);
    if (bpp_ == 8) {
        *p = uint8_t(value);
        return;
    }
    uint16_t v = uint16_t(value);
    std::memcpy(p, &v, 2);
}

void IDirectDrawSurface::MarkLost() { lost_ = true; }

// ---- the display object ----

namespace {
// The form the display object alive now belongs to, for the loop and the back end.
const TForm* ExclusiveOwner() { return current && current->Exclusive() ? current->ExclusiveForm() : nullptr; }
}  // namespace

HRESULT DirectDrawCreate(IDirectDraw** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = new IDirectDraw();
    current = *out;
    InstallDisplayOwnerQuery(ExclusiveOwner);
    return DD_OK;
}

IDirectDraw* CurrentDirectDraw() { return current; }



// Releasing the display object takes every surface and palette still alive with it.
IDirectDraw::~IDirectDraw() {
    deferring_ = nullptr;
    for (IDirectDrawSurface* s : surfaces_) {
        s->owner_ = nullptr;
        s->back_ = nullptr;
        s->palette_ = nullptr;
        delete s;
    }
    for (IDirectDrawPalette* p : palettes_) delete p;
    if (CurrentScreenBackEnd().displayGone) CurrentScreenBackEnd().displayGone(*this);
    if (current == this) current = nullptr;
}

uint32_t IDirectDraw::Release() {
    delete this;
    return 0;
}

HRESULT IDirectDraw::SetCooperativeLevel(TForm* form, uint32_t flags) {
    if (HRESULT injected = InjectedFailure(Call::SetCooperativeLevel)) return injected;
    form_ = form;
    exclusive_ = (flags & DDSCL_EXCLUSIVE) != 0;
    return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(int width, int height, int bpp) {
    if (HRESULT injected = InjectedFailure(Call::SetDisplayMode)) return injected;
    if (width != 640 || height != 480 || (bpp != 8 && bpp != 16)) return DDERR_INVALIDMODE;
    modeWidth_ = width;
    modeHeight_ = height;
    bpp_ = bpp;
    return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(const DDSURFACEDESC& desc, IDirectDrawSurface** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT injected = InjectedFailure(Call::CreateSurface)) return injected;
    if (bpp_ == 0) return DDERR_INVALIDMODE;
    const uint32_t caps = (desc.dwFlags & DDSD_CAPS) ? desc.ddsCaps : 0;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (primary_) return DDERR_INVALIDPARAMS;
        const bool chain = (caps & DDSCAPS_FLIP) != 0;
        const uint32_t backCount = (desc.dwFlags & DDSD_BACKBUFFERCOUNT) ? desc.dwBackBufferCount : 0;
        // One back buffer is all the flipping chain has.
        if (chain && backCount != 1) return DDERR_INVALIDPARAMS;
        if (!chain && backCount != 0) return DDERR_INVALIDPARAMS;
        auto* primary = new IDirectDrawSurface(this, modeWidth_, modeHeight_, bpp_);
        primary->primary_ = true;
        primary->caps_ = caps;
        surfaces_.push_back(primary);
        if (chain) {
            auto* back = new IDirectDrawSurface(this, modeWidth_, modeHeight_, bpp_);
            back->caps_ = DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
            surfaces_.push_back(back);
            primary->back_ = back;
        }
        primary_ = primary;
        *out = primary;
        return DD_OK;
    }
    if (!(desc.dwFlags & DDSD_WIDTH) || !(desc.dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (desc.dwWidth == 0 || desc.dwHeight == 0) return DDERR_INVALIDPARAMS;
    if (desc.dwWidth > uint32_t(kMaxSurfaceSide) || desc.dwHeight > uint32_t(kMaxSurfaceSide))
        return DDERR_OUTOFMEMORY;
    auto* surface = new IDirectDrawSurface(this, int(desc.dwWidth), int(desc.dwHeight), bpp_);
    surface->caps_ = caps ? caps : DDSCAPS_OFFSCREENPLAIN;
    surfaces_.push_back(surface);
    *out = surface;
    return DD_OK;
}

HRESULT IDirectDraw::CreatePalette(uint32_t /*flags*/, const PALETTEENTRY* entries, IDirectDrawPalette** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT injected = InjectedFailure(Call::CreatePalette)) return injected;
    auto* palette = new IDirectDrawPalette(this);
    if (entries) std::copy(entries, entries + 256, palette->entries_.begin());
    palettes_.push_back(palette);
    *out = palette;
    return DD_OK;
}

// Windowed, the window leaves full screen so that a message box can be seen over it; the next
// flip takes full screen back.
HRESULT IDirectDraw::FlipToGDISurface() {
    if (CurrentScreenBackEnd().showDesktop) CurrentScreenBackEnd().showDesktop(*this);
    return DD_OK;
}

const std::array<PALETTEENTRY, 256>& IDirectDraw::PrimaryPalette() const {
    if (primary_ && primary_->palette_) return primary_->palette_->Entries();
    return DefaultPalette();
}

void IDirectDraw::LoseAllSurfaces() {
    for (IDirectDrawSurface* s : surfaces_) s->lost_ = true;
    if (CurrentScreenBackEnd().surfacesLost) CurrentScreenBackEnd().surfacesLost(*this);
}

uint32_t IDirectDraw::MapColor(uint8_t r, uint8_t g, uint8_t b) const {
    if (bpp_ == 16) return Rgb565(r, g, b);
    return NearestPaletteIndex(PrimaryPalette(), r, g, b);
}

void IDirectDraw::FailNext(Call call, HRESULT code, int skip, int repeat) {
    faults.push_back(InjectedFault{call, code, skip < 0 ? 0 : skip, repeat < 1 ? 1 : repeat});
}

void IDirectDraw::ClearFailures() { faults.clear(); }

HRESULT IDirectDraw::InjectedFailure(Call call) {
    auto it = std::find_if(faults.begin(), faults.end(), [call](const InjectedFault& f) { return f.call == call; });
    if (it == faults.end()) return DD_OK;
    if (it->skip > 0) {
        --it->skip;
        return DD_OK;
    }
    HRESULT code = it->code;
    if (--it->repeat == 0) faults.erase(it);
    return code;
}

void IDirectDraw::Settle() {
    if (IDirectDrawSurface* s = std::exchange(deferring_, nullptr)) s->LandHeldBlits();
}

void IDirectDraw::Forget(IDirectDrawSurface* surface) {
    if (deferring_ == surface) deferring_ = nullptr;
    std::erase(surfaces_, surface);
    if (primary_ == surface) primary_ = nullptr;
}

void IDirectDraw::Forget(IDirectDrawPalette* palette) { std::erase(palettes_, palette); }
