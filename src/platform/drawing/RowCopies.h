// The rows of a blit, for the display's BltFast.
#pragma once
#include <cstdint>

// Rows of `rowBytes` bytes; source and destination may overlap.
void CopyOpaqueRows(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int rowBytes, int height);
// Rows of 8-bit or 16-bit pixels, leaving out those inside the key range key..keyHigh.
void CopyKeyedRows8(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int height, uint32_t key,
                    uint32_t keyHigh);
void CopyKeyedRows16(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int height, uint32_t key,
                     uint32_t keyHigh);
