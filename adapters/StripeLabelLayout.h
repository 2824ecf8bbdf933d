#pragma once
#include <cstddef>
#include <cstdint>

// The label block on a member disk: 512 bytes, little-endian, at these offsets.
constexpr size_t STRIPE_LABEL_SIZE = 512;
constexpr size_t LABEL_VERSION = 0;
constexpr size_t LABEL_NAME = 6;            // 32 bytes
constexpr size_t LABEL_NAME_SIZE = 32;
constexpr size_t LABEL_STRIPE_SIZE = 38;    // version 0, examined for every version
constexpr size_t LABEL_MEMBER_COUNT = 42;
constexpr size_t LABEL_MEMBER_INDEX = 44;
constexpr size_t LABEL_STRIPE_SIZE_V1 = 52; // versions 1 and 2
constexpr size_t LABEL_HEADER_WORDS = 26;   // offsets 0..51 carry the header checksum
constexpr size_t LABEL_SIGNATURE = 510;
constexpr uint16_t STRIPE_LABEL_SIGNATURE = 0xAA55;
