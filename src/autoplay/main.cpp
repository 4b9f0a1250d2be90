// brickfall-autoplay: the playtest (autoplay/PlaytestMain.h) without the game's shell, on the
// data beside it in the build; the same as `brickfall --playtest`.
#include <string>
#include <vector>

#include "autoplay/PlaytestMain.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
    return autoplay::PlaytestMain({"brickfall-autoplay", "brickfall-autoplay"},
                                  std::vector<std::string>(argv + 1, argv + argc), ExecutableFolder());
}
