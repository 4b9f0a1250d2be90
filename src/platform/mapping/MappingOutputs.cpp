// The table the window installs for the mapping.
#include "platform/mapping/MappingOutputs.h"

namespace {
MappingOutputs installed;
}

void InstallMappingOutputs(const MappingOutputs& outputs) { installed = outputs; }
const MappingOutputs& CurrentMappingOutputs() { return installed; }
