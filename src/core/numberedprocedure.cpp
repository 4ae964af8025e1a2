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
        description = failure.description();
    } catch (const std::bad_alloc &) {
        description = "Out of memory";
    } catch (const std::exception &error) {
        description = error.what();
    } catch (...) {
        description = "Unknown error";
    }
    m_report.reportError(m_location, line, description);
}
