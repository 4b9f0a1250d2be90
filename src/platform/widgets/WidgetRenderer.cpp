// Where the widgets draw.
#include "platform/widgets/WidgetRenderer.h"

namespace {
// Keeps two borrowed renderers, never freeing either; a lent off-screen one hides the window's
// from WidgetRenderer() but not from WindowRenderer().
SDL_Renderer* windowRenderer = nullptr;
SDL_Renderer* offscreenRenderer = nullptr;
}  // namespace

void InstallWindowRenderer(SDL_Renderer* renderer) { windowRenderer = renderer; }
SDL_Renderer* WindowRenderer() { return windowRenderer; }
SDL_Renderer* WidgetRenderer() { return offscreenRenderer ? offscreenRenderer : windowRenderer; }
void LendOffscreenWidgetRenderer(SDL_Renderer* renderer) { offscreenRenderer = renderer; }
