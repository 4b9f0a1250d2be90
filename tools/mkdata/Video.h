// The intro film writer.
#pragma once
#include <string>

namespace mk {
void WriteIntroVideo(const std::string& path);
}
