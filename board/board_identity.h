#pragma once

#include <cstdint>

#include <libusb.h>

// How the board is recognised and asked for its record. Shared by the game
// and the probe so that both speak to the same device the same way.
inline constexpr std::uint16_t kBoardVendorId = 0x16C0;
inline constexpr std::uint16_t kBoardProductId = 0x05DC;

inline constexpr std::uint8_t kBoardRequestType = 0xC0;  // IN | vendor | device
inline constexpr std::uint8_t kBoardRequest = 123;
inline constexpr unsigned kBoardRequestTimeoutMs = 500;

// Only the vendor and product IDs are compared.
inline bool isKestovaBoard(const libusb_device_descriptor& descriptor) {
    return descriptor.idVendor == kBoardVendorId && descriptor.idProduct == kBoardProductId;
}
