#pragma once
#include <memory>
#include <string>

#include "platform/IoEngine.h"

// The two engines under the request ring, for tests that run once per engine and carry its
// name ("…/io_uring", "…/threads").
struct EngineKind {
    const char* pszName;
    std::unique_ptr<IoEngine> (*create)(int fd, int nSlots);
};
inline const EngineKind ENGINE_KINDS[] = {{"io_uring", CreateUringEngine}, {"threads", CreateThreadEngine}};

// Why this engine cannot run here ("the kernel refuses io_uring: io_uring_queue_init:
// Operation not permitted"), for the skip; empty where it can.
std::string EngineRefusal(const EngineKind& kind);

// The test-name suffix of a parameter: the engine's name.
struct EngineName {
    template <class Info> std::string operator()(const Info& info) const { return info.param.pszName; }
};
