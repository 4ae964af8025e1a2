/*
 * Lines or words, drawn per file or over all files together.
 */
#pragma once

enum class ExtractMode { LineFromEachFile, LineFromAllFiles, WordFromEachFile, WordFromAllFiles };
