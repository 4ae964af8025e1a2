#pragma once

#include "platform/replacementstrategy.h"

#include <string>

// What is not a regular file - a device, a FIFO, a terminal - written into as it is, never replaced.
class DirectWrite : public ReplacementStrategy
{
public:
    // Opens target for writing.
    DirectWrite(const std::string &path, const std::string &target, BlockWriter &writer);
    ~DirectWrite() override;

    // What was opened is a regular file after all (a name such as /dev/stdout may lead to one): it is to be kept
    // whole like any other, not written into.
    bool isRegularFile() const { return m_regular; }

    void write(std::string_view bytes) override;
    void commit() override;

private:
    int m_fd = -1;
    bool m_regular = false;
};
