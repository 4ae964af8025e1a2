#pragma once

struct inflate_state;

// ISA-L's gzip inflater, loaded the first time a gzip file is read. Linked in at start it cost every run of the
// program some sixty page faults of relocation, more than a one-line pick through a saved index costs in all.
class IgzipInflater
{
public:
    // The library's functions; throws std::runtime_error saying why when the library cannot be loaded.
    static const IgzipInflater &load();

    void (*initialise)(inflate_state *state) = nullptr;
    void (*reset)(inflate_state *state) = nullptr;
    int (*inflate)(inflate_state *state) = nullptr;
};
