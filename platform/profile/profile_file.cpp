#include "platform/profile/profile_file.h"

#include "platform/base/unique_fd.h"
#include "platform/profile/profile_text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

namespace {

// A larger file is not a profile this program wrote; it is treated as unreadable rather than
// read into memory.
constexpr std::int64_t kMaxFileSize = 64 << 20;

// File times advance in clock ticks; a file read within this span of its last change may
// change again without its time moving, so its cache is not trusted until the span has passed.
constexpr std::int64_t kTimestampSlackNs = 1'000'000'000;

constexpr std::int64_t Nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

template <typename Call>
auto RetryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

enum class ReadOutcome { Read, TooLarge, Failed };

ReadOutcome ReadAll(int fd, std::string& out)
{
    out.clear();
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const ssize_t got = RetryOnInterrupt([&] { return ::read(fd, chunk.data(), chunk.size()); });
        if (got < 0)
            return ReadOutcome::Failed;
        if (got == 0)
            return ReadOutcome::Read;
        if (static_cast<std::int64_t>(out.size()) + got > kMaxFileSize)
            return ReadOutcome::TooLarge;
        out.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = RetryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

// Makes a rename in the directory survive a crash.
void SyncDirectory(const std::string& path)
{
    const UniqueFd dir(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.Get());
}

// Copies the file held open by fd to the first free "<path>.damaged-N".
bool KeepAside(int fd, const std::string& path)
{
    constexpr int kMaxCopies = 1000;
    for (int n = 1; n <= kMaxCopies; ++n) {
        const std::string aside = path + ProfileFile::kDamagedSuffix + std::to_string(n);
        UniqueFd copy(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!copy && errno == EEXIST)
            continue;
        if (!copy || ::lseek(fd, 0, SEEK_SET) != 0)
            return false;
        std::array<char, 64 * 1024> chunk{};
        for (;;) {
            const ssize_t got = RetryOnInterrupt([&] { return ::read(fd, chunk.data(), chunk.size()); });
            if (got < 0 || !WriteAll(copy.Get(), std::string_view(chunk.data(), static_cast<std::size_t>(got))))
                return false;
            if (got == 0)
                break;
        }
        return ::fsync(copy.Get()) == 0 && copy.Close();
    }
    return false;
}

// Writes text to the temporary file, syncs it and renames it over path. The temporary file has
// a fixed name: only the holder of the lock writes it, and a copy left by a writer that died is
// simply overwritten.
bool Replace(const std::string& path, std::string_view text, mode_t mode)
{
    const std::string temporary = path + ProfileFile::kTemporarySuffix;
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return false;
    const bool written = ::fchmod(fd.Get(), mode & 07777) == 0 && WriteAll(fd.Get(), text) &&
                         ::fsync(fd.Get()) == 0 && fd.Close();
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectory(path);
    return true;
}

} // namespace

ProfileFile::ProfileFile(std::string path, ProfileDirectory directory)
    : path_(std::move(path)), directory_(directory)
{
}

bool ProfileFile::Create()
{
    const UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
    return static_cast<bool>(fd);
}

bool ProfileFile::CacheIsCurrent(const Stamp& onDisk) const
{
    return cached_ != nullptr && onDisk == cachedStamp_ &&
           cachedStamp_.modifiedNs + kTimestampSlackNs < cachedAtNs_;
}

std::shared_ptr<const ProfileData> ProfileFile::Read()
{
    const std::lock_guard lock(mutex_);
    const auto stampOf = [](const struct stat& st) {
        return Stamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
    };
    const auto empty = [this] {
        cached_ = std::make_shared<const ProfileData>();
        cachedStamp_ = Stamp{};
        return cached_;
    };

    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0)
        return errno == ENOENT ? empty() : nullptr;
    if (CacheIsCurrent(stampOf(st)))
        return cached_;

    const std::int64_t readAt = NowNs();
    const UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return errno == ENOENT ? empty() : nullptr;
    std::string text;
    if (::fstat(fd.Get(), &st) != 0)
        return nullptr;
    switch (ReadAll(fd.Get(), text)) {
    case ReadOutcome::Failed:
        return nullptr;
    case ReadOutcome::TooLarge:
        text.clear();
        break;
    case ReadOutcome::Read:
        break;
    }
    cached_ = std::make_shared<const ProfileData>(ParseProfile(text).data);
    cachedStamp_ = stampOf(st);
    cachedAtNs_ = readAt;
    return cached_;
}

bool ProfileFile::Update(const std::function<bool(ProfileData&)>& change)
{
    const std::lock_guard lock(mutex_);
    if (directory_ == ProfileDirectory::CreatedOnWrite) {
        std::error_code ignored; // a directory that cannot be made shows as a failed open below
        std::filesystem::create_directories(DirectoryOf(path_), ignored);
    }
    for (;;) {
        const UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
        if (!fd || RetryOnInterrupt([&] { return ::flock(fd.Get(), LOCK_EX); }) != 0)
            return false;
        // The lock belongs to the file it was taken on; when another writer has renamed a new
        // file over the name meanwhile, start again on that one.
        struct stat held {}, named {};
        if (::fstat(fd.Get(), &held) != 0)
            return false;
        if (::stat(path_.c_str(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev)
            continue;

        std::string text;
        const ReadOutcome outcome = ReadAll(fd.Get(), text);
        if (outcome == ReadOutcome::Failed)
            return false;
        ParsedProfile parsed = outcome == ReadOutcome::Read ? ParseProfile(text) : ParsedProfile{{}, true};
        if (!change(parsed.data))
            return true;
        if (parsed.damaged && !KeepAside(fd.Get(), path_))
            return false;
        if (!Replace(path_, SerializeProfile(parsed.data), held.st_mode))
            return false;
        // The next read takes the new file from disk; it costs one small read and keeps the
        // stamp logic in one place.
        cached_.reset();
        return true;
    }
}

} // namespace platform
