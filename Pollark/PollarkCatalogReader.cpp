// PollarkCatalogReader: reads database files' catalogue records, as the
// Access reader shows them (tables with their columns and indexes,
// relations, queries, properties), one file after another for the program
// that runs it (JetCatalogProcess). Plain C++ over libmdb: it loads no Qt,
// which would cost each start more than the whole read.
//
// Each request on standard input is a file's name: its length as four bytes
// (little-endian) and its bytes. Each answer on standard output is the
// records as JetCatalogStream bytes: their length as eight bytes
// (little-endian) and the bytes. A file whose catalogue cannot be read gets
// no answer: the reader ends with exit code 1, and the program starts a new
// one for the next file. At the end of its input it ends with 0. A hang or
// crash in libmdb ends here and not in the program.

#include "JetCatalogDump.h"
#include "JetCatalogStream.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_ASAN 1
#endif
#endif

namespace {

// The address space the reader may take; it ends in a failed allocation
// instead of the machine's memory.
constexpr rlim_t kAddressSpace = 1024ul << 20;
// Past this much, what libmdb left behind from earlier files could crowd a
// later one: the reader answers and ends, and the next file gets a new one.
constexpr long long kRetireAbove = 256ll << 20;

// Reads or writes the whole of `size` bytes through `io` (read or write),
// across interruptions and short transfers; false at an end or an error.
template <class Bytes, class Io> bool Whole(Io io, int fd, Bytes* data, size_t size) {
    while (size > 0) {
        const ssize_t n = io(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, char* data, size_t size) { return Whole(::read, fd, data, size); }
bool WriteAll(int fd, const char* data, size_t size) { return Whole(::write, fd, data, size); }

[[maybe_unused]] long long AddressSpaceInUse() {
    long long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * ::sysconf(_SC_PAGESIZE);
}

} // namespace

int main() {
#ifndef QM_ASAN
    // Some damaged property blocks send libmdb into a loop that allocates as
    // it goes. (AddressSanitizer reserves more address space than this allows.)
    const rlimit limit{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
#endif
    // The answers go out on a descriptor of their own; standard output goes to
    // the null device, so that nothing libmdb prints can end up in an answer.
    const int answers = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (answers < 0 || null < 0 || ::dup2(null, STDOUT_FILENO) < 0)
        std::_Exit(2);
    ::close(null);
    // A large catalogue goes over in one piece where the pipe allows it,
    // instead of a turn of both processes for each 64 KB.
    ::fcntl(answers, F_SETPIPE_SZ, 1 << 20);

    for (;;) {
        unsigned char length[4];
        if (!ReadAll(STDIN_FILENO, reinterpret_cast<char*>(length), sizeof length))
            std::_Exit(0); // the program is done with the reader
        const uint32_t nameSize = length[0] | (length[1] << 8) | (length[2] << 16)
            | (static_cast<uint32_t>(length[3]) << 24);
        std::string name(nameSize, '\0');
        if (!ReadAll(STDIN_FILENO, name.data(), name.size()))
            std::_Exit(2);
        // The answer goes out in one write, its length in front, so that the
        // program wakes once for it; the records are let go of after.
        std::string answer(8, '\0');
        JetCatalogRecords records;
        try {
            if (JetCatalogDump::Read(name.c_str(), records) != JetCatalogDump::Result::Read)
                std::_Exit(1);
            answer += JetCatalogStream::Write(records);
        } catch (...) {
            // Straight out: what libmdb leaves allocated is no leak worth reporting.
            std::_Exit(1);
        }
        const uint64_t size = answer.size() - 8;
        for (int i = 0; i < 8; ++i)
            answer[static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
        if (!WriteAll(answers, answer.data(), answer.size()))
            std::_Exit(1);
#ifndef QM_ASAN
        if (AddressSpaceInUse() > kRetireAbove)
            std::_Exit(0);
#endif
    }
}
