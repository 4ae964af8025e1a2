/*
 * Asks the user, through the message service, whether an existing file may be replaced.
 */
#include "results/overwritequestion.h"

#include "core/numberedprocedure.h"
#include "platform/filesystem.h"
#include "platform/services.h"

bool OverwriteQuestion::confirm(const Services &services, NumberedProcedure &procedure, int line,
                                const std::string &path)
{
    if (!FileSystem::fileExists(path))
        return true;
    // answer stays 0 when the message box statement fails, and the file is overwritten only on an
    // explicit Yes.
    int answer = 0;
    procedure.run(line, [&] {
        answer = services.messages->showMessage("Are you sure you wish to overwrite " + path + " ?", IMessageBox::YesNo,
                                                services.applicationTitle);
    });
    return answer == IMessageBox::Yes;
}
