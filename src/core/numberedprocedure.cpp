/*
 * Counts each failed statement, then rethrows the exception in flight to sort it, so report works
 * only inside a catch: a Failure goes whole to reportFailure, any other exception becomes a
 * description for reportError.
 */
#include "core/numberedprocedure.h"

#include "core/failure.h"

#include <exception>
#include <new>

void NumberedProcedure::report(int line)
{
    ++m_failures;
    std::string description;
    try {
        throw;
    } catch (const Failure &failure) {
        m_report.reportFailure(m_location, line, failure);
        return;
    } catch (const std::bad_alloc &) {
        description = "Out of memory";
    } catch (const std::exception &error) {
        description = error.what();
    } catch (...) {
        description = "Unknown error";
    }
    m_report.reportError(m_location, line, description);
}
