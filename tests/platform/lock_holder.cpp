// A process that is not Tarnwick holding the lock of a settings folder's claim, as any program
// may: `lock_holder PATH ofd|process` takes a write lock on the whole file, of the open file
// description's kind or of the process's kind, says "locked" on standard output and keeps it
// until its standard input ends, then ends with status 0.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int fd = ::open(argv[1], O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 3;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool ofd = std::strcmp(argv[2], "ofd") == 0;
    if (::fcntl(fd, ofd ? F_OFD_SETLK : F_SETLK, &lock) != 0)
        return 4;
    std::puts("locked");
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
