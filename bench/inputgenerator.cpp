// Writes the benchmark inputs: a large text file of random words, or a tree of folders of small text files.
// Everything is derived from the seed, so two runs with the same arguments write the same bytes.
//
//   kestrand-benchgen text PATH SIZE_BYTES SEED
//   kestrand-benchgen tree FOLDER FOLDERS FILES_PER_FOLDER MIN_BYTES MAX_BYTES SEED

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// splitmix64: tiny, fast and good enough to make text; the words need no statistical quality.
struct Random
{
    std::uint64_t state;

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform enough in [0, bound) for bounds far below 2^32.
    std::uint32_t below(std::uint32_t bound) { return std::uint32_t(((next() >> 32) * bound) >> 32); }
};

// A fixed vocabulary of lower-case words of 2 to 10 letters (about 6 on average), so a line of 1 to 16
// words averages close to 60 bytes: 1 GiB gives about 18 million lines.
constexpr std::uint32_t VocabularySize = 4096;
constexpr std::uint32_t WordStride = 16;

std::vector<char> makeVocabulary(Random &random, std::vector<std::uint8_t> &lengths)
{
    std::vector<char> words(VocabularySize * WordStride, ' ');
    lengths.resize(VocabularySize);
    for (std::uint32_t w = 0; w < VocabularySize; ++w) {
        const std::uint32_t length = 2 + random.below(9);
        for (std::uint32_t i = 0; i < length; ++i)
            words[w * WordStride + i] = char('a' + random.below(26));
        lengths[w] = std::uint8_t(length);
    }
    return words;
}

// Appends lines of random words to buffer until it holds at least target bytes; every line ends in LF.
class LineMaker
{
public:
    explicit LineMaker(std::uint64_t seed) : m_random{seed} { m_words = makeVocabulary(m_random, m_lengths); }

    void appendLine(std::string &buffer)
    {
        const std::uint32_t count = 1 + m_random.below(16);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t w = m_random.below(VocabularySize);
            // The stride is padded with spaces, so one copy writes the word and the space after it.
            buffer.append(&m_words[w * WordStride], m_lengths[w] + 1u);
        }
        buffer.back() = '\n';
    }

    Random &random() { return m_random; }

private:
    Random m_random;
    std::vector<char> m_words;
    std::vector<std::uint8_t> m_lengths;
};

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

int fail(const std::string &what)
{
    std::fprintf(stderr, "kestrand-benchgen: %s: %s\n", what.c_str(), std::strerror(errno));
    return 1;
}

int writeText(const std::string &path, std::uint64_t size, std::uint64_t seed)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(path);
    LineMaker maker(seed);
    constexpr size_t Block = 8u << 20;
    std::string buffer;
    buffer.reserve(Block + 256);
    std::uint64_t total = 0;
    while (total < size) {
        buffer.clear();
        while (buffer.size() < Block && total + buffer.size() < size)
            maker.appendLine(buffer);
        if (!writeAll(fd, buffer.data(), buffer.size())) {
            ::close(fd);
            return fail(path);
        }
        total += buffer.size();
    }
    if (::close(fd) != 0)
        return fail(path);
    return 0;
}

int writeTree(const std::string &folder, int folders, int filesPerFolder, int minBytes, int maxBytes,
              std::uint64_t seed)
{
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(folder);
    LineMaker maker(seed);
    std::string buffer;
    char name[64];
    for (int d = 0; d < folders; ++d) {
        std::snprintf(name, sizeof name, "/d%03d", d);
        const std::string sub = folder + name;
        if (::mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST)
            return fail(sub);
        for (int f = 0; f < filesPerFolder; ++f) {
            const std::uint32_t size =
                std::uint32_t(minBytes) + maker.random().below(std::uint32_t(maxBytes - minBytes + 1));
            buffer.clear();
            while (buffer.size() < size)
                maker.appendLine(buffer);
            // Cut to the exact size but keep the last line ended.
            buffer.resize(size);
            buffer.back() = '\n';
            std::snprintf(name, sizeof name, "/f%05d.txt", d * filesPerFolder + f);
            const std::string path = sub + name;
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                return fail(path);
            const bool ok = writeAll(fd, buffer.data(), buffer.size());
            if (::close(fd) != 0 || !ok)
                return fail(path);
        }
    }
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: kestrand-benchgen text PATH SIZE_BYTES SEED\n"
                         "       kestrand-benchgen tree FOLDER FOLDERS FILES_PER_FOLDER MIN_BYTES MAX_BYTES SEED\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "text") == 0)
        return writeText(argv[2], std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10));
    if (argc == 8 && std::strcmp(argv[1], "tree") == 0) {
        const int folders = std::atoi(argv[3]);
        const int files = std::atoi(argv[4]);
        const int minBytes = std::atoi(argv[5]);
        const int maxBytes = std::atoi(argv[6]);
        if (folders < 1 || files < 1 || minBytes < 1 || maxBytes < minBytes)
            return usage();
        return writeTree(argv[2], folders, files, minBytes, maxBytes, std::strtoull(argv[7], nullptr, 10));
    }
    return usage();
}
