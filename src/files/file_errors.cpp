// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/file_errors.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kelf {

namespace {

// The sentences that errno values and Windows codes share.
const QString kNoPermission =
    QStringLiteral("Sie haben keine Berechtigung, diese Datei oder diesen Ordner zu schreiben.");
// Only reasonForError returns this sentence; on Windows, write protection gets one about the
// medium instead of the file system.
const QString kReadOnlyFileSystem = QStringLiteral("Das Dateisystem ist schreibgeschützt.");
const QString kNoSpace = QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
const QString kQuota = QStringLiteral("Ihr Speicherplatzkontingent auf dem Datenträger ist erschöpft.");
const QString kNameTooLong = QStringLiteral("Der Dateiname oder der Pfad ist zu lang.");
// Blames a folder, not the file, because a step that creates a file can miss only the folders
// above it. readPageFile, for which the file itself may be missing, catches these errors in its
// reasonForOpening before they get here.
const QString kNoFolder = QStringLiteral("Ein Ordner im Pfad existiert nicht.");
const QString kFileAsFolder = QStringLiteral("Ein Teil des Pfades ist eine Datei, kein Ordner.");
const QString kTooManyLinks = QStringLiteral("Der Pfad führt über zu viele symbolische Verknüpfungen.");
// The system's own limit on file size, not the 64 KiB of kPageFileLimit, for which the reader has
// its own sentence.
const QString kTooLarge = QStringLiteral("Die Datei würde größer, als das System erlaubt.");
const QString kInputOutput = QStringLiteral("Beim Zugriff auf den Datenträger ist ein Ein-/Ausgabefehler aufgetreten.");
const QString kOwnFiles = QStringLiteral("KELF hat zu viele Dateien gleichzeitig geöffnet.");
const QString kInUse = QStringLiteral("Die Datei wird gerade von einem anderen Programm benutzt.");
const QString kNotAllowed = QStringLiteral("Das System lässt diesen Zugriff auf die Datei nicht zu.");
const QString kLocked = QStringLiteral("Die Datei ist gerade gesperrt.");
const QString kNoMemory = QStringLiteral("Dem System fehlt der Speicher dafür.");
const QString kNoDevice = QStringLiteral("Das Gerät, auf dem die Datei liegt, ist nicht erreichbar.");
const QString kStale =
    QStringLiteral("Die Datei auf dem Netzlaufwerk gilt nicht mehr; sie wurde auf dem Server verändert.");
const QString kConnection = QStringLiteral("Die Verbindung zum Netzlaufwerk ist unterbrochen.");

} // namespace

// A plain mapping from the number passed in: it never looks at errno itself, so the caller must
// hand errno over before another system call can change it. Errors that call for the same words
// share a return.
QString reasonForError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        // This sentence speaks of writing, so readPageFile answers a refused open with its own
        // words and does not pass EACCES or EPERM on from there.
        return kNoPermission;
    case EROFS:
        return kReadOnlyFileSystem;
    case ENOSPC:
        return kNoSpace;
#ifdef EDQUOT
    // Case labels for numbers that not every system defines stand inside an #ifdef, so that the
    // switch compiles without them.
    case EDQUOT:
        return kQuota;
#endif
    case ENAMETOOLONG:
        return kNameTooLong;
    case ENOENT:
        return kNoFolder;
    case EISDIR:
        return kIsFolder;
    case ENOTDIR:
        return kFileAsFolder;
#ifdef ELOOP
    case ELOOP:
        // From readPageFile this comes only when resolving the name runs into too many links. An
        // ELOOP from its later open with O_NOFOLLOW means that the name was swapped for a link,
        // and is reported as kReplacedMeanwhile.
        return kTooManyLinks;
#endif
    case EMLINK:
        return QStringLiteral("Die Datei oder der Ordner hat zu viele Verknüpfungen.");
    case EFBIG:
        return kTooLarge;
    case EIO:
        return kInputOutput;
    case EMFILE:
        // EMFILE is the limit of this process, ENFILE below that of the whole system, hence two
        // sentences.
        return kOwnFiles;
    case ENFILE:
        return QStringLiteral("Im System sind zu viele Dateien gleichzeitig geöffnet.");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return kInUse;
    case EINVAL:
        return kNotAllowed;
    case EAGAIN:
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    // On Linux, among others, EWOULDBLOCK is the same number as EAGAIN, and a second label with
    // the same value would not compile; the label is therefore added only where the two differ.
    case EWOULDBLOCK:
#endif
        return kLocked;
    case ENOMEM:
        return kNoMemory;
    case ENODEV:
        return kNoDevice;
#ifdef ESTALE
    case ESTALE:
        return kStale;
#endif
#ifdef ENOTCONN
    case ENOTCONN:
#endif
    case ETIMEDOUT:
        return kConnection;
    default:
        // Never the system's own text: it is English in most systems and
        // says what the system did, not what went wrong for the user.
        return QStringLiteral("Das System hat einen Fehler gemeldet, für den KELF keine Beschreibung hat "
                              "(Fehlernummer %1).")
            .arg(error);
    }
}

namespace {

// Windows' error codes (winerror.h). They are fixed numbers of the system's
// interface, so the sentences are kept, and tested, on every system.
enum WindowsError : quint32 {
    // The fixed type quint32 matches the parameter of reasonForWindowsError, and the enumeration
    // is unscoped, so its names serve as case labels there without a cast.
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    NotEnoughMemory = 8,
    OutOfMemory = 14,
    InvalidDrive = 15,
    NotSameDevice = 17,
    WriteProtect = 19,
    NotReady = 21,
    Crc = 23,
    Seek = 25,
    SectorNotFound = 27,
    WriteFault = 29,
    ReadFault = 30,
    GenFailure = 31,
    SharingViolation = 32,
    LockViolation = 33,
    HandleDiskFull = 39,
    NotSupported = 50,
    BadNetPath = 53,
    NetworkBusy = 54,
    UnexpectedNetworkError = 59,
    NetNameDeleted = 64,
    NetworkAccessDenied = 65,
    BadNetName = 67,
    FileExists = 80,
    InvalidParameter = 87,
    DiskFull = 112,
    InvalidName = 123,
    BadPathName = 161,
    Busy = 170,
    AlreadyExists = 183,
    FileNameExcedRange = 206,
    FileTooLarge = 223,
    VirusInfected = 225,
    VirusDeleted = 226,
    Directory = 267,
    DeletePending = 303,
    FileInvalid = 1006,
    IoDevice = 1117,
    DeviceNotConnected = 1167,
    UserMappedFile = 1224,
    DiskQuotaExceeded = 1295,
    PrivilegeNotHeld = 1314,
    NoSystemResources = 1450,
    CantAccessFile = 1920,
    CantResolveFileName = 1921,
};

#ifdef Q_OS_WIN
// Checks a selection of the numbers against the system's header, which is at hand only in a
// Windows build. A number added above is not checked until it is added here too.
static_assert(FileNotFound == ERROR_FILE_NOT_FOUND && PathNotFound == ERROR_PATH_NOT_FOUND &&
              AccessDenied == ERROR_ACCESS_DENIED && SharingViolation == ERROR_SHARING_VIOLATION &&
              LockViolation == ERROR_LOCK_VIOLATION && DiskFull == ERROR_DISK_FULL &&
              InvalidName == ERROR_INVALID_NAME && AlreadyExists == ERROR_ALREADY_EXISTS &&
              FileNameExcedRange == ERROR_FILENAME_EXCED_RANGE && Directory == ERROR_DIRECTORY &&
              CantResolveFileName == ERROR_CANT_RESOLVE_FILENAME && NotReady == ERROR_NOT_READY &&
              BadNetPath == ERROR_BAD_NETPATH);
#endif

} // namespace

// The switch runs over a plain number, not over the enumeration, so compilers do not warn about an
// enumerator without a case: a new one falls through to the default sentence until it gets a label
// here.
QString reasonForWindowsError(quint32 code)
{
    switch (code) {
    // Both codes together correspond to ENOENT, which does not tell a missing file from a missing
    // folder either.
    case FileNotFound:
    case PathNotFound:
        return kNoFolder;
    case AccessDenied:
    case NetworkAccessDenied:
    case PrivilegeNotHeld:
        return kNoPermission;
    case TooManyOpenFiles:
        return kOwnFiles;
    case NotEnoughMemory:
    case OutOfMemory:
    case NoSystemResources:
        return kNoMemory;
    case InvalidDrive:
        return QStringLiteral("Das Laufwerk im Pfad gibt es nicht.");
    case NotSameDevice:
        return QStringLiteral("Die Datei lässt sich nicht über die Grenze eines Laufwerks hinweg ersetzen.");
    case WriteProtect:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case NotReady:
        return QStringLiteral("Das Laufwerk ist nicht bereit; vielleicht ist kein Datenträger eingelegt.");
    // Failures of the medium or the drive, told apart by Windows but not in a way that helps the
    // user; all read like EIO.
    case Crc:
    case Seek:
    case SectorNotFound:
    case WriteFault:
    case ReadFault:
    case GenFailure:
    case IoDevice:
        return kInputOutput;
    case SharingViolation:
    case Busy:
    // Windows refuses, for example, to truncate a file while a program has it mapped into memory,
    // so to the user it is in use.
    case UserMappedFile:
        return kInUse;
    case LockViolation:
        return kLocked;
    case HandleDiskFull:
    case DiskFull:
        return kNoSpace;
    case DiskQuotaExceeded:
        return kQuota;
    case NotSupported:
    case InvalidParameter:
        return kNotAllowed;
    case BadNetPath:
        return QStringLiteral("Den Rechner im Netzwerkpfad gibt es nicht, oder er antwortet nicht.");
    case BadNetName:
        return QStringLiteral("Die Freigabe im Netzwerkpfad gibt es auf diesem Rechner nicht.");
    case NetworkBusy:
    case UnexpectedNetworkError:
    case NetNameDeleted:
        return kConnection;
    // Which of the two codes comes depends on the call: CreateFileW with CREATE_NEW reports
    // FileExists, a move onto a taken name AlreadyExists.
    case FileExists:
    case AlreadyExists:
        return QStringLiteral("Unter diesem Namen gibt es schon eine Datei oder einen Ordner.");
    case InvalidName:
    case BadPathName:
        return QStringLiteral("Windows nimmt diesen Datei- oder Ordnernamen nicht an.");
    case FileNameExcedRange:
        return kNameTooLong;
    case FileTooLarge:
        return kTooLarge;
    case VirusInfected:
    case VirusDeleted:
        return QStringLiteral("Der Virenschutz hat die Datei gesperrt, weil er sie für schädlich hält.");
    // Despite its name this is not the counterpart of EISDIR: Windows reports it where a folder
    // was expected and the name is none, so it shares the sentence of ENOTDIR, not kIsFolder.
    case Directory:
        return kFileAsFolder;
    case DeletePending:
        return QStringLiteral("Die Datei wird gerade gelöscht.");
    // Windows' counterpart of ESTALE: the volume changed underneath, and the open file is no
    // longer valid.
    case FileInvalid:
        return kStale;
    case DeviceNotConnected:
        return kNoDevice;
    case CantAccessFile:
        return QStringLiteral("Auf die Datei lässt sich nicht zugreifen; vielleicht ist sie eine Verknüpfung, "
                              "deren Ziel fehlt.");
    case CantResolveFileName:
        return kTooManyLinks;
    // Zero lands here as well: ERROR_SUCCESS, which writeWholly leaves when WriteFile takes
    // nothing, has no case and would read "(Fehlercode 0)".
    default:
        // Never FormatMessage's text: it is in Windows' display language.
        return QStringLiteral("Windows hat einen Fehler gemeldet, für den KELF keine Beschreibung hat "
                              "(Fehlercode %1).")
            .arg(code);
    }
}

} // namespace kelf
