/*
 * Stores the services, error report and file list by reference, so all three must outlive this
 * object.
 */
#include "shell/samplefiles.h"

SampleFiles::SampleFiles(const Services &services, ErrorReport &report, FileList &files)
    : m_services(services), m_report(report), m_files(files)
{
}

void SampleFiles::buildSampleCatalogue() {}
void SampleFiles::loadSamples() {}
void SampleFiles::pushButton11Click() {}
