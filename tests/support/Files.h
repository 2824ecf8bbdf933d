#pragma once
#include <string>

// The whole of a file, empty when it cannot be read.
std::string FileContents(const std::string& strPath);
void PutFile(const std::string& strPath, const std::string& bytes);

// What the other side of a FIFO, pipe or terminal has received: waits up to a second for the
// first byte, then takes what is there.
std::string Received(int fd);
