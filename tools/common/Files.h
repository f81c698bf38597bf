#pragma once

// The files the tools are given. An output respects what stands at its path: a symbolic link is
// followed and the file it names is replaced through a temporary file beside that file, which
// takes the replaced file's permissions and owner; a device or FIFO is written in place, every
// write checked; a directory, a missing folder, a read-only file, a place that cannot be written
// or a file that is also an input of the run is refused before any work. An input is read only
// when it is a regular file no larger than the bound its reader states, so an endless or special
// file is refused unread. SIGINT and SIGTERM remove the temporary files of outputs not yet in
// place and end the run with 130 or 143.

#include "CommandLine.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#if JUCE_WINDOWS
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <cerrno>
 #include <climits>
 #include <csignal>
 #include <fcntl.h>
 #include <pthread.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace kinetara::cli
{
inline constexpr juce::int64 mebibyte = 1024 * 1024;

inline std::string sizeText (juce::int64 bytes)
{
    return bytes % mebibyte == 0 ? std::to_string (bytes / mebibyte) + " MiB" : std::to_string (bytes) + " bytes";
}

#if ! JUCE_WINDOWS
inline std::string errorText (int error) { return std::strerror (error); }
#endif

// Which file a path names, through links: two paths with the same identity are one file.
struct FileIdentity
{
    bool known = false;   // false: nothing there, or it cannot be looked at
    juce::uint64 volume = 0, index = 0;

    bool operator== (const FileIdentity& other) const noexcept
    {
        return known && other.known && volume == other.volume && index == other.index;
    }
};

inline FileIdentity identityOf (const juce::File& file)
{
    FileIdentity id;
   #if JUCE_WINDOWS
    // The volume's serial number and the file's index, as GetFileInformationByHandle tells them.
    const auto handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return id;
    BY_HANDLE_FILE_INFORMATION info {};
    if (::GetFileInformationByHandle (handle, &info))
    {
        id.known = true;
        id.volume = info.dwVolumeSerialNumber;
        id.index = ((juce::uint64) info.nFileIndexHigh << 32) | info.nFileIndexLow;
    }
    ::CloseHandle (handle);
   #else
    struct stat st {};
    if (::stat (file.getFullPathName().toRawUTF8(), &st) == 0)
    {
        id.known = true;
        id.volume = (juce::uint64) st.st_dev;
        id.index = (juce::uint64) st.st_ino;
    }
   #endif
    return id;
}

#if ! JUCE_WINDOWS
// The temporary files of the outputs being written. SIGINT and SIGTERM are blocked in every thread
// and taken by one thread with sigwait, so a handler that a loaded library installs (JUCE's
// message manager takes SIGINT) cannot swallow them and nothing runs in a signal handler. That
// thread holds the lock while it removes the files, so a file is never made or moved into place
// half-way through.
class TemporaryFiles
{
public:
    static TemporaryFiles& get()
    {
        // Never destroyed: the signal thread may still reach it while the process exits.
        static auto* files = new TemporaryFiles();
        return *files;
    }

    // Called first in main, before any other thread exists, so that every thread inherits the mask.
    void endRunsOnSignals()
    {
        if (::pthread_sigmask (SIG_BLOCK, signals(), nullptr) != 0)
            return;
        // A program the tool starts (the editor's capture) takes the signals as usual.
        ::pthread_atfork (nullptr, nullptr, [] { (void) ::pthread_sigmask (SIG_UNBLOCK, signals(), nullptr); });
        pthread_t thread;
        if (::pthread_create (&thread, nullptr, &TemporaryFiles::waitForSignal, nullptr) == 0)
            ::pthread_detach (thread);
        else
            ::pthread_sigmask (SIG_UNBLOCK, signals(), nullptr);
    }

    // Runs create (which makes the file at path) with path registered; the registration is kept
    // when create succeeds.
    bool create (const juce::String& path, const std::function<bool()>& make)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        paths.push_back (path.toStdString());
        if (make())
            return true;
        paths.pop_back();
        return false;
    }

    // Runs finish (which moves the file at path into place or deletes it), then forgets the path.
    void release (const juce::String& path, const std::function<void()>& finish)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        finish();
        const auto name = path.toStdString();
        paths.erase (std::remove (paths.begin(), paths.end(), name), paths.end());
    }

private:
    static const sigset_t* signals()
    {
        static const sigset_t set = []
        {
            sigset_t s;
            sigemptyset (&s);
            sigaddset (&s, SIGINT);
            sigaddset (&s, SIGTERM);
            return s;
        }();
        return &set;
    }

    static void* waitForSignal (void*)
    {
        int signal = 0;
        while (::sigwait (signals(), &signal) != 0)
        {
        }
        auto& files = get();
        files.mutex.lock();   // held to the end: nothing is created or moved after this
        for (const auto& path : files.paths)
            ::unlink (path.c_str());
        ::_exit (128 + signal);
    }

    std::mutex mutex;
    std::vector<std::string> paths;
};
#endif

// Where the tool's own threads begin: SIGINT and SIGTERM then remove what is half-written. On
// Windows a console break ends the process as before and a temporary file may stay.
inline void removeTemporaryFilesOnSignals()
{
   #if ! JUCE_WINDOWS
    TemporaryFiles::get().endRunsOnSignals();
   #endif
}

// An output path, checked when the command line is read.
class OutputPath
{
public:
    OutputPath() = default;

    // option without the dashes ("out"); throws a UsageError naming it when the path cannot be written.
    static OutputPath check (const std::string& option, const juce::File& given)
    {
        OutputPath path;
        path.option = option;
        path.given = given;
        path.target = given;
        const auto refuse = [&] (const std::string& why) -> OutputPath
        {
            throw UsageError ("--" + option + ": " + given.getFullPathName().toStdString() + why);
        };
       #if JUCE_WINDOWS
        path.canonical = given.getFullPathName().toLowerCase();
        if (given.isDirectory())
            return refuse (" is a directory");
        if (! given.getParentDirectory().isDirectory())
            throw UsageError ("--" + option + ": there is no folder " + given.getParentDirectory().getFullPathName().toStdString());
        if (given.existsAsFile() && ! given.hasWriteAccess())
            return refuse (" is read-only; it is not replaced");
        path.identity = identityOf (given);
       #else
        // Follow links to the file they name; that file is the one replaced.
        for (int hops = 0;; ++hops)
        {
            struct stat link {};
            if (::lstat (path.target.getFullPathName().toRawUTF8(), &link) != 0 || ! S_ISLNK (link.st_mode))
                break;
            char text[PATH_MAX];
            const auto length = ::readlink (path.target.getFullPathName().toRawUTF8(), text, sizeof (text) - 1);
            if (length <= 0 || hops >= 40)
                return refuse (" is a symbolic link that cannot be followed");
            path.target = path.target.getParentDirectory().getChildFile (juce::String::fromUTF8 (text, (int) length));
        }

        struct stat st {};
        const auto& name = path.target.getFullPathName();
        const auto shown = path.target == given ? std::string() : " (the link's file " + name.toStdString() + ")";
        if (::stat (name.toRawUTF8(), &st) == 0)
        {
            if (S_ISDIR (st.st_mode))
                return refuse (shown + " is a directory");
            path.inPlace = S_ISCHR (st.st_mode) || S_ISFIFO (st.st_mode) || S_ISBLK (st.st_mode);
            if (! path.inPlace && ! S_ISREG (st.st_mode))
                return refuse (shown + " is neither a file, a device nor a FIFO");
            path.identity = { true, (juce::uint64) st.st_dev, (juce::uint64) st.st_ino };
            // As cp: a file the user may not write is not replaced, and one that nobody may write
            // (0444) is read-only even for root.
            if (::access (name.toRawUTF8(), W_OK) != 0)
                return refuse (shown + " cannot be written: " + errorText (errno));
            if (! path.inPlace && (st.st_mode & 0222) == 0)
                return refuse (shown + " is read-only (mode " + modeText (st.st_mode) + "); it is not replaced");
            path.replaced = ! path.inPlace;
            path.mode = (juce::uint32) (st.st_mode & 07777);
            path.owner = (juce::uint32) st.st_uid;
            path.group = (juce::uint32) st.st_gid;
        }
        if (! path.inPlace)
        {
            const auto folder = path.target.getParentDirectory();
            if (! folder.isDirectory())
                throw UsageError ("--" + option + ": there is no folder " + folder.getFullPathName().toStdString() + shown);
            if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
                return refuse (shown + " cannot be written: its folder " + folder.getFullPathName().toStdString() + ": "
                               + errorText (errno));
            char real[PATH_MAX];
            if (::realpath (folder.getFullPathName().toRawUTF8(), real) != nullptr)
                path.canonical = juce::String::fromUTF8 (real) + "/" + path.target.getFileName();
        }
       #endif
        return path;
    }

    bool isSet() const noexcept { return ! option.empty(); }
    const std::string& optionName() const noexcept { return option; }
    // The path as given, and the file the bytes go to (a link's file).
    const juce::File& file() const noexcept { return given; }
    const juce::File& written() const noexcept { return target; }
    // "/x/real.wav", or "/x/real.wav (through /x/link.wav)" for a link: what a report names.
    juce::String shown() const
    {
        return target == given ? target.getFullPathName()
                               : target.getFullPathName() + " (through " + given.getFullPathName() + ")";
    }
    // A device or FIFO: written in place, it cannot seek back.
    bool writtenInPlace() const noexcept { return inPlace; }
    const FileIdentity& existing() const noexcept { return identity; }

   #if ! JUCE_WINDOWS
    // The permission bits and owner of the regular file this output replaces, which the new file takes.
    bool replacesFile() const noexcept { return replaced; }
    juce::uint32 replacedMode() const noexcept { return mode; }
    juce::uint32 replacedOwner() const noexcept { return owner; }
    juce::uint32 replacedGroup() const noexcept { return group; }
   #endif

    bool sameAs (const OutputPath& other) const
    {
        if (identity.known && other.identity.known)
            return identity == other.identity;
        return canonical == other.canonical;
    }

private:
   #if ! JUCE_WINDOWS
    static std::string modeText (mode_t bits)
    {
        char text[8];
        std::snprintf (text, sizeof (text), "%04o", (unsigned) (bits & 07777));
        return text;
    }
   #endif

    std::string option;
    juce::File given, target;
    bool inPlace = false, replaced = false;
    FileIdentity identity;
    juce::uint32 mode = 0, owner = 0, group = 0;
    juce::String canonical;   // the folder's real path and the file's name
};

// An input of the run and the option that names it ("--midi"), or what it is ("the bundle's library").
struct InputPath
{
    std::string label;
    juce::File file;
};

// Writing an output over an input of the same run would destroy the input before, or while, it is
// read: refused before anything is read or written, by identity so that a link or a hard link
// is caught too.
inline void refuseInputsAsOutputs (const std::vector<const OutputPath*>& outputs, const std::vector<InputPath>& inputs)
{
    for (const auto& input : inputs)
    {
        if (input.file == juce::File())
            continue;
        const auto id = identityOf (input.file);
        for (const auto* output : outputs)
            if (output->isSet() && output->existing() == id)
                throw UsageError ("--" + output->optionName() + ": " + output->shown().toStdString() + " is the same file as "
                                  + input.label + " " + input.file.getFullPathName().toStdString()
                                  + "; writing it would destroy the input, so give the output its own name");
    }
}

// Two outputs of one command on one file would leave only one of them: refused before any work.
inline void refuseSharedOutputs (const std::vector<const OutputPath*>& outputs)
{
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (outputs[i]->isSet() && outputs[j]->isSet() && outputs[i]->sameAs (*outputs[j]))
                throw UsageError ("--" + outputs[i]->optionName() + " and --" + outputs[j]->optionName() + ": "
                                  + outputs[j]->written().getFullPathName().toStdString()
                                  + " is given twice (by name or through a link); give each its own file");
}

#if ! JUCE_WINDOWS
// A file descriptor written through a buffer; the first failed write is kept with its reason.
class DescriptorStream final : public juce::OutputStream
{
public:
    DescriptorStream (int descriptor, bool canSeek) : fd (descriptor), seekable (canSeek) { buffer.reserve (bufferSize); }
    ~DescriptorStream() override { close(); }

    bool close()
    {
        flush();
        if (fd >= 0 && ::close (fd) != 0 && problem.empty())
            problem = errorText (errno);
        fd = -1;
        return problem.empty();
    }

    const std::string& failure() const noexcept { return problem; }

    void flush() override
    {
        for (size_t done = 0; done < buffer.size() && problem.empty();)
        {
            const auto n = ::write (fd, buffer.data() + done, buffer.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                problem = errorText (n < 0 ? errno : ENOSPC);
            else
                done += (size_t) n;
        }
        buffer.clear();
    }

    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (! seekable)
            return false;
        flush();
        if (! problem.empty() || ::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
            return false;
        position = newPosition;
        return true;
    }

    bool write (const void* data, size_t size) override
    {
        if (! problem.empty())
            return false;
        if (buffer.size() + size > bufferSize)
            flush();
        if (size >= bufferSize)
        {
            buffer.assign (static_cast<const char*> (data), static_cast<const char*> (data) + size);
            flush();
        }
        else
        {
            buffer.insert (buffer.end(), static_cast<const char*> (data), static_cast<const char*> (data) + size);
        }
        position += (juce::int64) size;
        return problem.empty();
    }

private:
    static constexpr size_t bufferSize = 1 << 16;
    int fd = -1;
    bool seekable = false;
    juce::int64 position = 0;
    std::vector<char> buffer;
    std::string problem;
};
#endif

// One output while it is written: into a temporary file beside its file, moved over it by commit,
// or into a device or FIFO directly. Left uncommitted, it leaves no file behind.
class OutputWriter
{
public:
    explicit OutputWriter (const OutputPath& where) : path (where) {}
    ~OutputWriter()
    {
        // An uncommitted temporary file goes with it.
        dropTemporary();
    }

    // False with error() when the file cannot be opened.
    bool open()
    {
        const auto& target = path.written();
       #if JUCE_WINDOWS
        temporary = std::make_unique<juce::TemporaryFile> (target);
        auto file = std::make_unique<juce::FileOutputStream> (temporary->getFile());
        if (! file->openedOk())
            return fail (file->getStatus().getErrorMessage().toStdString());
        stream = std::move (file);
       #else
        int fd = -1;
        if (path.writtenInPlace())
        {
            fd = ::open (target.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
        }
        else
        {
            temporary = std::make_unique<juce::TemporaryFile> (target);
            const auto name = temporary->getFile().getFullPathName();
            int why = 0;
            TemporaryFiles::get().create (name, [&]
            {
                fd = ::open (name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                why = errno;
                return fd >= 0;
            });
            if (fd < 0)
            {
                temporary.reset();
                return fail (errorText (why));
            }
            // The file it replaces keeps its permissions, and its owner where this user may give it.
            if (path.replacesFile())
            {
                if (::fchown (fd, (uid_t) path.replacedOwner(), (gid_t) path.replacedGroup()) != 0)
                    (void) ::fchown (fd, (uid_t) -1, (gid_t) path.replacedGroup());
                if (::fchmod (fd, (mode_t) path.replacedMode()) != 0)
                {
                    const auto problem = errorText (errno);
                    ::close (fd);
                    dropTemporary();
                    return fail ("cannot give it the permissions of the file it replaces: " + problem);
                }
            }
        }
        if (fd < 0)
            return fail (errorText (errno));
        stream = std::make_unique<DescriptorStream> (fd, ! path.writtenInPlace());
       #endif
        return true;
    }

    juce::OutputStream& output() { return *stream; }
    bool seekable() const noexcept { return ! path.writtenInPlace(); }
    const OutputPath& where() const noexcept { return path; }

    // Everything written and the file in place; false with error() otherwise.
    bool commit()
    {
        if (stream == nullptr)
            return fail ("not opened");
       #if JUCE_WINDOWS
        auto* file = static_cast<juce::FileOutputStream*> (stream.get());
        file->flush();
        const auto status = file->getStatus();
        stream.reset();
        if (status.failed())
            return fail (status.getErrorMessage().toStdString());
       #else
        auto* descriptor = static_cast<DescriptorStream*> (stream.get());
        if (! descriptor->close())
            return fail (descriptor->failure());
        stream.reset();
       #endif
        if (temporary != nullptr)
        {
            bool moved = false;
            finishTemporary ([&]
            {
                moved = temporary->overwriteTargetFileWithTemporary();
                temporary.reset();
            });
            if (! moved)
                return fail ("cannot move the finished file into place");
        }
        committed = true;
        return true;
    }

    // Drops what was written: the temporary file goes, and a committed file is deleted too.
    void abandon()
    {
        dropTemporary();
        if (committed && ! path.writtenInPlace())
            path.written().deleteFile();
        committed = false;
    }

    // "cannot write /x/a.wav: No space left on device"
    juce::String error() const
    {
        if (problem.isNotEmpty() || stream == nullptr)
            return problem;
       #if JUCE_WINDOWS
        const auto why = static_cast<juce::FileOutputStream*> (stream.get())->getStatus().getErrorMessage().toStdString();
       #else
        const auto why = static_cast<DescriptorStream*> (stream.get())->failure();
       #endif
        return why.empty() ? juce::String() : "cannot write " + path.written().getFullPathName() + ": " + juce::String (why);
    }

private:
    void dropTemporary()
    {
        stream.reset();
        finishTemporary ([&] { temporary.reset(); });
    }

    // The temporary file is moved or deleted while the signal thread cannot remove it half-way.
    void finishTemporary (const std::function<void()>& finish)
    {
        if (temporary == nullptr)
            return;
       #if JUCE_WINDOWS
        finish();
       #else
        const auto name = temporary->getFile().getFullPathName();
        TemporaryFiles::get().release (name, finish);
       #endif
    }

    bool fail (const std::string& why)
    {
        // The first reason is the one worth telling.
        if (problem.isEmpty())
            problem = "cannot write " + path.written().getFullPathName() + ": " + juce::String (why);
        return false;
    }

    OutputPath path;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::OutputStream> stream;
    bool committed = false;
    juce::String problem;
};

// Writes what `write` puts into the stream and commits it; false with the reason in error.
inline bool writeOutput (const OutputPath& path, const std::function<bool (juce::OutputStream&)>& write, juce::String& error)
{
    OutputWriter writer (path);
    if (writer.open() && write (writer.output()) && writer.commit())
        return true;
    error = writer.error().isNotEmpty() ? writer.error() : "cannot write " + path.written().getFullPathName();
    return false;
}

inline bool writeData (const OutputPath& path, const juce::MemoryBlock& data, juce::String& error)
{
    return writeOutput (path, [&] (juce::OutputStream& out) { return out.write (data.getData(), data.getSize()); }, error);
}

// The whole of a regular file of at most maxBytes; what: "a state", for the message when it is larger.
// Throws a UsageError naming the option otherwise: missing, a directory, a device, FIFO or socket,
// larger than the bound, or unreadable.
inline juce::MemoryBlock readInput (const std::string& option, const juce::File& file, juce::int64 maxBytes, const std::string& what)
{
    const auto name = file.getFullPathName().toStdString();
    const auto refuse = [&] (const std::string& why) { return UsageError ("--" + option + ": " + name + why); };
    const auto tooLarge = [&] { return refuse (" is larger than " + sizeText (maxBytes) + ", more than " + what + " can be"); };
    juce::MemoryBlock data;
   #if JUCE_WINDOWS
    if (file.isDirectory())
        throw refuse (" is a directory");
    if (! file.existsAsFile())
        throw UsageError ("--" + option + ": there is no file " + name);
    if (file.getSize() > maxBytes)
        throw tooLarge();
    juce::FileInputStream in (file);
    if (! in.openedOk() || in.readIntoMemoryBlock (data, (juce::pointer_sized_int) maxBytes + 1) != (size_t) file.getSize())
        throw refuse (" cannot be read");
   #else
    // Looked at before it is opened: opening a FIFO waits for a writer, and a device may never end.
    struct stat st {};
    if (::stat (name.c_str(), &st) != 0)
        throw errno == ENOENT ? UsageError ("--" + option + ": there is no file " + name) : refuse (" cannot be read: " + errorText (errno));
    if (S_ISDIR (st.st_mode))
        throw refuse (" is a directory");
    if (! S_ISREG (st.st_mode))
        throw refuse (" is not a regular file (a device, FIFO or socket) and cannot be read");
    if (st.st_size > maxBytes)
        throw tooLarge();

    const int fd = ::open (name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw refuse (" cannot be read: " + errorText (errno));
    struct stat opened {};
    if (::fstat (fd, &opened) != 0 || ! S_ISREG (opened.st_mode))
    {
        ::close (fd);
        throw refuse (" is not a regular file (a device, FIFO or socket) and cannot be read");
    }
    data.setSize ((size_t) opened.st_size);
    size_t done = 0;
    while (true)
    {
        if (done == data.getSize())
        {
            // A file that grew since it was looked at is read to the bound and no further.
            if ((juce::int64) done > maxBytes)
                break;
            data.setSize (juce::jmin<size_t> ((size_t) maxBytes + 1, done + 65536));
        }
        const auto n = ::read (fd, static_cast<char*> (data.getData()) + done, data.getSize() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const auto why = errorText (errno);
            ::close (fd);
            throw refuse (" cannot be read: " + why);
        }
        if (n == 0)
            break;
        done += (size_t) n;
    }
    ::close (fd);
    if ((juce::int64) done > maxBytes)
        throw tooLarge();
    data.setSize (done);
   #endif
    return data;
}
} // namespace kinetara::cli
