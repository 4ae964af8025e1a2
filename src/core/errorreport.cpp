#include "core/errorreport.h"

#include "core/escapedtext.h"
#include "core/failure.h"
#include "core/productinfo.h"

std::string ErrorReport::buildMessage(const std::string &location, int line, const std::string &description)
{
    // Two bare CRs (not CR LF) keep the request as a block of its own in the box.
    // A file name in the description may be in any encoding; its stray bytes are shown, not replaced.
    return EscapedText::escapeInvalidUtf8(description) + "\r\n" + location + "at line " + std::to_string(line) +
           "\r\r" + "Please email screenshot of this message to " + ProductInfo::SupportAddress;
}

void ErrorReport::reportFailure(const std::string &location, int line, const Failure &failure)
{
    reportError(location, line, failure.description());
}
