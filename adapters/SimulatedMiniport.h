#pragma once
#include <vector>

#include "adapters/AdapterDescription.h"
#include "adapters/PortTransportInterface.h"

// The maker's miniport drivers as a description lays them out: each described port opens,
// and its driver answers the four control codes from its adapter and disks.
class SimulatedMiniport : public PortTransport {
public:
    explicit SimulatedMiniport(SystemDescription system);

    PortHandle Open(int nPort) override;
    bool Send(PortHandle hPort, uint8_t* pBuffer, size_t cbBuffer) override;
    void Close(PortHandle hPort) override;

    // How many opens have not been closed yet.
    int OpenPorts() const;

private:
    bool AnswerAdapterInquiry(size_t nAdapter, uint8_t* pPayload);
    bool AnswerIdentity(const AdapterDescription& adapter, uint8_t* pPayload) const;
    bool AnswerDeviceInquiry(const AdapterDescription& adapter, uint8_t* pPayload) const;
    bool AnswerReadBlock(const AdapterDescription& adapter, uint8_t* pPayload) const;

    SystemDescription m_system;
    std::vector<int> m_anOpen;              // per adapter
    std::vector<uint32_t> m_adwBusyLeft;    // adapter inquiries still to refuse
};
