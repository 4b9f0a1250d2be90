// The intro film writer.
#pragma once
#include <string>

#include "Words.h"

namespace mk {
void WriteIntroVideo(const std::string& path, const Words& words);
}
