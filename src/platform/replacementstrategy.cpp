/*
 * Throws a failure under the user's path; a zero error becomes EIO.
 */
#include "platform/replacementstrategy.h"

#include "core/failure.h"

#include <cerrno>

void ReplacementStrategy::fail(int err) const
{
    throw Failure::fromErrno(err != 0 ? err : EIO, m_path);
}
