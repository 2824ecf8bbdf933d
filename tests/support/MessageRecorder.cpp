/*
 * Copies the recorded texts out in the order they were shown, leaving the icons behind.
 */
#include "tests/support/MessageRecorder.h"

std::vector<std::string> MessageRecorder::Texts() const
{
    std::vector<std::string> texts;
    for (const Entry& e : m_aEntries)
        texts.push_back(e.strText);
    return texts;
}
