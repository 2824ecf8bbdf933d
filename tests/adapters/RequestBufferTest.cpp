/*
 * Checks the one shared request buffer through which adapters are asked: how it is allocated, what
 * a send writes into it, and how it and the ports are released. A recording transport takes the
 * driver's place; it keeps a copy of the request and then answers in the same buffer. Where
 * handles matter, the cases fill g_aAdapters and g_nAdapters by hand, so no enumeration is needed.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

#include "adapters/Adapters.h"
#include "adapters/LittleEndian.h"
#include "adapters/Miniport.h"
#include "adapters/PortTransport.h"

namespace {

// Keeps a copy of every request as it arrived and answers by filling the payload with one byte.
class RecordingTransport : public PortTransport {
public:
    PortHandle Open(int nPort) override { return nPort; }
    bool Send(PortHandle hPort, uint8_t* pBuffer, size_t cbBuffer) override
    {
        // The copy must be taken before the answer is written, since both use the same bytes.
        m_aRequests.emplace_back(pBuffer, pBuffer + cbBuffer);
        m_aHandles.push_back(hPort);
        // The header stays as it was sent. A buffer shorter than SRB_HEADER_LENGTH would make the
        // unsigned subtraction wrap to a huge length.
        std::memset(pBuffer + SRB_HEADER_LENGTH, m_byAnswer, cbBuffer - SRB_HEADER_LENGTH);
        return m_bComplete;
    }
    void Close(PortHandle hPort) override { m_aClosed.push_back(hPort); }

    uint8_t m_byAnswer = 0x5A;
    bool m_bComplete = true;
    std::vector<std::vector<uint8_t>> m_aRequests;
    std::vector<PortHandle> m_aHandles;
    std::vector<PortHandle> m_aClosed;
};

class RequestBufferTest : public ::testing::Test {
protected:
    void SetUp() override { SetPortTransport(&m_transport); }
    void TearDown() override
    {
        // Ports still in the table are closed through m_transport, so it must remain installed
        // until this is done.
        FreeAdapters();
        SetPortTransport(nullptr);
    }
    RecordingTransport m_transport;
};

TEST_F(RequestBufferTest, AllocationWritesTheFixedHeaderIntoAZeroFilledBuffer)
{
    ASSERT_TRUE(AllocRequestBuffer());
    ASSERT_NE(g_pRequest, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g_pRequest) % 4096, 0u);
    // Twelve values are listed and the language sets the other sixteen to zero, so the comparison
    // also requires the later header fields to start at zero.
    const uint8_t abHeader[28] = {28, 0, 0, 0, 'M', 'o', 'r', 'l', 'i', 't', 'h', 0};
    EXPECT_EQ(std::memcmp(g_pRequest, abHeader, sizeof abHeader), 0);
    for (size_t i = SRB_HEADER_LENGTH; i < MINIPORT_BUFFER_SIZE; ++i)
        ASSERT_EQ(g_pRequest[i], 0) << "byte " << i;
}

TEST_F(RequestBufferTest, EachRequestRewritesItsHeaderFieldsAndKeepsThePreviousAnswer)
{
    ASSERT_TRUE(AllocRequestBuffer());
    g_aAdapters[0].hPort = 7;
    g_nAdapters = 1;
    ASSERT_TRUE(SendMiniportRequest(0, CTL_ADAPTER_INQUIRY));
    // The caller sets its own bytes; the header is spoiled to show that it is written again.
    RequestPayload()[8] = 1;
    RequestPayload()[9] = 2;
    StoreLe32(g_pRequest + SRB_CONTROL_CODE_OFFSET, 0);
    StoreLe32(g_pRequest + SRB_LENGTH_OFFSET, 0);
    StoreLe32(g_pRequest + SRB_TIMEOUT_OFFSET, 0);
    ASSERT_TRUE(SendMiniportRequest(0, CTL_DEVICE_INQUIRY));

    ASSERT_EQ(m_transport.m_aRequests.size(), 2u);
    EXPECT_EQ(m_transport.m_aHandles, (std::vector<PortHandle>{7, 7}));
    const std::vector<uint8_t>& second = m_transport.m_aRequests[1];
    ASSERT_EQ(second.size(), MINIPORT_BUFFER_SIZE);
    EXPECT_EQ(LoadLe32(&second[SRB_HEADER_LENGTH_OFFSET]), 28u);
    EXPECT_EQ(std::memcmp(&second[SRB_SIGNATURE_OFFSET], "Morlith", 8), 0);
    EXPECT_EQ(LoadLe32(&second[SRB_TIMEOUT_OFFSET]), 1000u);
    EXPECT_EQ(LoadLe32(&second[SRB_CONTROL_CODE_OFFSET]), CTL_DEVICE_INQUIRY);
    EXPECT_EQ(LoadLe32(&second[SRB_RETURN_CODE_OFFSET]), 0u);
    EXPECT_EQ(LoadLe32(&second[SRB_LENGTH_OFFSET]), 524308u);
    const uint8_t* pPayload = &second[SRB_HEADER_LENGTH];
    // The send itself sets payload byte 4: the first answer had left 0x5A there and the test did
    // not write it.
    EXPECT_EQ(pPayload[4], 0xFF);
    EXPECT_EQ(pPayload[8], 1);
    EXPECT_EQ(pPayload[9], 2);
    // 0x5A is left over from the first answer. A send does not clear the payload, so a caller has
    // to set the bytes its request depends on.
    for (size_t i = 0; i < MINIPORT_PAYLOAD_LENGTH; ++i)
        if (i != 4 && i != 8 && i != 9) {
            ASSERT_EQ(pPayload[i], 0x5A) << "payload byte " << i;
        }
}

TEST_F(RequestBufferTest, RequestsFailWhenTheDriverDoesNotCompleteThemOrThereIsNoBuffer)
{
    // Without a buffer the request fails before it reaches the transport.
    EXPECT_FALSE(SendMiniportRequest(0, CTL_ADAPTER_INQUIRY));
    EXPECT_TRUE(m_transport.m_aRequests.empty());
    ASSERT_TRUE(AllocRequestBuffer());
    m_transport.m_bComplete = false;
    EXPECT_FALSE(SendMiniportRequest(0, CTL_ADAPTER_INQUIRY));
}

TEST_F(RequestBufferTest, FreeAdaptersClosesHeldPortsOnceAndIsHarmlessWhenNothingIsHeld)
{
    FreeAdapters();   // no buffer, no adapters
    EXPECT_EQ(g_pRequest, nullptr);
    EXPECT_TRUE(m_transport.m_aClosed.empty());

    ASSERT_TRUE(AllocRequestBuffer());
    FreeAdapters();   // a buffer and no adapters
    EXPECT_EQ(g_pRequest, nullptr);
    EXPECT_TRUE(m_transport.m_aClosed.empty());

    ASSERT_TRUE(AllocRequestBuffer());
    g_aAdapters[0].hPort = 3;
    g_aAdapters[1].hPort = INVALID_PORT_HANDLE;
    g_aAdapters[2].hPort = 5;
    g_aAdapters[3].hPort = 9;   // beyond the valid entries
    g_nAdapters = 3;
    // Handles 3 and 5 are closed, the invalid one at index 1 is skipped, and the second call finds
    // nothing left to close.
    FreeAdapters();
    FreeAdapters();
    EXPECT_EQ(m_transport.m_aClosed, (std::vector<PortHandle>{3, 5}));
    EXPECT_EQ(g_pRequest, nullptr);
}

}
