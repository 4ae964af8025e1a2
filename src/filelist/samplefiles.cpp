/*
 * Keeps a catalogue of the example files beside the program and adds them to the file list on
 * request. buildSampleCatalogue lists the Samples folder, joins the full paths with '|', scrambles
 * the result and writes it to the settings store after widening each byte to UTF-8. addSampleFiles
 * reverses those steps, appends each catalogued path that exists and is not already a row, then
 * offers to open the folder. loadSamples runs addSampleFiles under one numbered statement of the
 * error report.
 */
#include "filelist/samplefiles.h"

#include "core/errorreport.h"
#include "core/numberedprocedure.h"
#include "core/productinfo.h"
#include "filelist/filelist.h"
#include "filelist/folderscan.h"
#include "filelist/textscrambler.h"
#include "platform/filesystem.h"

#include <cstdint>
#include <vector>

namespace {
constexpr const char *CatalogueKey = "Snapshot";

// Splits at every '|' and keeps empty pieces: "a|b" gives "a" and "b", "a|" gives "a" and an empty
// piece, and empty text gives one empty piece.
std::vector<std::string> splitAtBar(const std::string &text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        if (bar == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}
} // namespace

SampleFiles::SampleFiles(const Services &services, ErrorReport &report, FileList &files, std::string location)
    : m_services(services), m_report(report), m_location(std::move(location)), m_files(files)
{
}

std::string SampleFiles::samplesFolder() const
{
    return m_services.programFolder + "/Samples";
}

std::string SampleFiles::openFolderQuestion()
{
    return "Would you like this software to open the folder where these sample files are stored (so that you can "
           "view them before working with them)?";
}

// Each byte stands for the character of the same value (Latin-1), written as UTF-8.
std::string SampleFiles::toStoredText(const std::string &bytes)
{
    std::string text;
    // At most two bytes per input byte, since only values 0x80 to 0xFF need a second one.
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const unsigned char value = static_cast<unsigned char>(byte);
        if (value < 0x80) {
            text += byte;
        } else {
            // Example: 0xE9 becomes 0xC3 (0xC0 | 0xE9 >> 6, which is 3) followed by 0xA9 (0x80 |
            // 0xE9 & 0x3F, which is 0x29).
            text += char(0xC0 | (value >> 6));
            text += char(0x80 | (value & 0x3F));
        }
    }
    return text;
}

// The way back: a character beyond Latin-1, or a byte that is no UTF-8, becomes '?'.
std::string SampleFiles::fromStoredText(const std::string &text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; a stray continuation byte or any
        // other lead gives 0 and turns into '?'.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size()) {
            bytes += '?';
            ++i;
            continue;
        }
        // The lead keeps only its payload bits: 0x7F >> 2 is 0x1F for a two-byte lead, 0x0F for
        // three, 0x07 for four. So 0xC3 0xA9 gives (3 << 6) | 0x29, which is 0xE9.
        std::uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is consumed, so the bytes after it are judged afresh as leads.
            bytes += '?';
            ++i;
            continue;
        }
        bytes += value <= 0xFF ? char(value) : '?';
        i += length;
    }
    return bytes;
}

// The user said yes and nothing showed: they learn why, and where to look for themselves.
std::string SampleFiles::folderNotOpenedMessage(const std::string &folder)
{
    return "The folder could not be opened: no file manager could be started.\r\rThe sample files are in " + folder;
}

void SampleFiles::buildSampleCatalogue()
{
    const std::vector<std::string> names = FolderScan::listFolderFiles(samplesFolder(), "*.*");
    std::string catalogue;
    for (const std::string &name : names)
        catalogue += samplesFolder() + "/" + name + "|";
    // Each path was followed by a '|'; dropping the last one keeps splitAtBar from producing an
    // empty final piece.
    if (!catalogue.empty())
        catalogue.pop_back();
    const std::string scrambled = TextScrambler::scrambleText(catalogue, TextScrambler::CatalogueKey, m_services.pump);
    // The scrambled bytes can take any value, so they are widened to UTF-8 text before the store,
    // which keeps text as UTF-8, sees them.
    m_services.settings->writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, CatalogueKey,
                                      toStoredText(scrambled));
}

void SampleFiles::addSampleFiles()
{
    const std::string stored = m_services.settings->readSetting(ProductInfo::SettingsApplication,
                                                                ProductInfo::SettingsSection, CatalogueKey, "False");
    const std::string catalogue =
        TextScrambler::unscrambleText(fromStoredText(stored), TextScrambler::CatalogueKey, m_services.pump);
    for (const std::string &path : splitAtBar(catalogue)) {
        // A catalogued file deleted since is skipped, and one already in the list is not added
        // twice; the comparison is exact, letter case included.
        if (FileSystem::fileExists(path) && !fileListContains(m_files, path))
            m_files.append(path);
    }
    const int answer =
        m_services.messages->showMessage(openFolderQuestion(), IMessageBox::YesNo, m_services.applicationTitle);
    // Always the folder beside the program as it is now, wherever the catalogued files once were.
    if (answer == IMessageBox::Yes && !m_services.desktop->openFolder(samplesFolder() + "/"))
        m_services.messages->showMessage(folderNotOpenedMessage(samplesFolder()), IMessageBox::Exclamation,
                                         m_services.applicationTitle);
}

void SampleFiles::loadSamples()
{
    // The command's one numbered statement: everything it does is reported as this one.
    constexpr int AddSamples = 100;
    NumberedProcedure proc(m_report, m_location);
    proc.run(AddSamples, [&] { addSampleFiles(); });
}

bool SampleFiles::fileListContains(const FileList &list, const std::string &text)
{
    bool found = false;
    const int rows = list.count();
    // Rows run from 1 to count(), and the scan goes on to the end even after a match.
    for (int row = 1; row <= rows; ++row) {
        if (list.textAt(row) == text)
            found = true;
    }
    return found;
}
