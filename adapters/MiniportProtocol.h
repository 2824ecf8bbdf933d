#pragma once
#include <cstddef>
#include <cstdint>

// A request as the maker's miniport drivers take it: one buffer of a 28-byte header (the
// SRB_IO_CONTROL layout) followed by the payload, in which the driver answers.
constexpr size_t MINIPORT_BUFFER_SIZE = 524336;
constexpr size_t SRB_HEADER_LENGTH = 28;
constexpr uint32_t MINIPORT_PAYLOAD_LENGTH = MINIPORT_BUFFER_SIZE - SRB_HEADER_LENGTH;
constexpr uint32_t MINIPORT_TIMEOUT = 1000;   // seconds
constexpr char MINIPORT_SIGNATURE[8] = "Morlith";

// Header field offsets.
constexpr size_t SRB_HEADER_LENGTH_OFFSET = 0;
constexpr size_t SRB_SIGNATURE_OFFSET = 4;
constexpr size_t SRB_TIMEOUT_OFFSET = 12;
constexpr size_t SRB_CONTROL_CODE_OFFSET = 16;
constexpr size_t SRB_RETURN_CODE_OFFSET = 20;
constexpr size_t SRB_LENGTH_OFFSET = 24;

// The four control codes of the maker's driver interface.
constexpr uint32_t CTL_ADAPTER_INQUIRY = 0x80012400;
constexpr uint32_t CTL_ADAPTER_IDENTITY = 0x8001240C;
constexpr uint32_t CTL_DEVICE_INQUIRY = 0x80012040;
constexpr uint32_t CTL_READ_BLOCK = 0x80012410;
