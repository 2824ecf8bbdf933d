// Placeholder until the drive table lands.
#include "platform/Drives.h"

const DriveTable& DriveTable::Current() { static DriveTable t; return t; }
void DriveTable::Reload() {}
bool DriveTable::Parse(const std::string&, DriveTable&, std::string&) { return false; }
DriveTable DriveTable::FromSystem() { return {}; }
const DriveEntry* DriveTable::Find(char) const { return nullptr; }
uint32_t DriveTable::SectorSize(const std::string&) { return 512; }
