// The settings program's record store: the user's data file, open for the whole run and
// mapped into memory, changed in place record by record.
//
// Record addresses point into the mapped view. Every operation that changes the file's
// length (append, replacing action data with data of another length, delete) maps the
// file again, after which every record address a caller still holds is stale: fetch it
// again by number with GetRecordByNumber. That holds when the operation failed, too (the
// store may have mapped the old file again to put it back). AddNewObjectToFile returns the
// new record's address in the new view.
//
// Every change (ApplyRecordEdits, append, resize, delete, and the field setters on a record of
// the view but SetEnabledState, which stores one value) survives a crash or a power cut at any
// instant: it goes through a rollback journal beside the file (PATH.journal), so that the next
// OpenDataFile finds the file either as it was before the change or as it is after it. A
// change counts as made once its journal has been spoilt on disk (its header overwritten and
// flushed), so a journal that a power cut brings back never takes a confirmed change back.
// The first change of a damaged file (one with bytes behind its last whole record) keeps a
// copy of the whole file first (PATH.damaged) and tells the user once.
//
// A change that fails leaves the file as it was and tells the user why (the disk is full,
// another program is using the journal, the folder cannot be written to ...); the next change
// is tried afresh. Another program that holds the journal for a moment is waited for (a few
// seconds, with back-off). Only when the file cannot be mapped again at all, or a failed
// change cannot be taken back, does the store refuse every further change; GetRecordByNumber
// then gives null and GetNumberOfRecords 0.
//
// The field accessors take a record address and work the same on a record inside the
// view and on a free-standing 560-byte fixed part in the process heap (the wizard's and
// the property sheet's working copies).
//
// Results: 1 for success and 0 for failure unless said otherwise.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "store/data.h"

// The open data file: opened for reading and writing, others may only read. Null while
// no file is open.
extern HANDLE g_hDataFile;
// The read-write mapping over the whole file; null while nothing is mapped.
extern HANDLE g_hDataFileMapping;
// The writable view; it starts with DATAFILE_HEADER, the records follow at offset 256.
// Null while nothing is mapped (before MapDataFile, after CloseDataFileAndMapping, or
// after the file could not be mapped again).
extern std::uint8_t* g_lpDataFile;

// Texts shown to the user (owned by no window, stop icon, the text also as caption).
inline constexpr char kDataFileRefusedText[] = "Datafile can't be created or currupted";
inline constexpr char kDataFileChangeFailedText[] =
    "Datafile can't be changed.\n\nThe disk may be full, or the file can't be mapped "
    "into memory again. Your last change was not saved.";
inline constexpr char kDataFileLostText[] =
    "Datafile can't be changed.\n\nThe file can't be mapped into memory again, so no "
    "further changes can be made. Close Tavrin and start it again.";
inline constexpr char kDataFileChangeFailedCaption[] = "Datafile can't be changed";
// The same failure with its cause known.
inline constexpr char kDataFileDiskFullText[] =
    "Datafile can't be changed.\n\nThe disk is full. Your last change was not saved.";
inline constexpr char kDataFileNoMemoryText[] =
    "Datafile can't be changed.\n\nThe file can't be mapped into memory again. Your last change was not saved.";
inline constexpr char kDataFileTooLargeText[] =
    "Datafile can't be changed.\n\nThe file would grow too large to be saved safely. Your last change was not "
    "saved.";
// The file that another program holds (the journal beside the data file, as a rule).
inline constexpr char kDataFileBusyFormat[] =
    "Datafile can't be changed.\n\nAnother program is using %s. Your last change was not saved; try it again in "
    "a moment.";
// The folder that cannot be written to.
inline constexpr char kDataFileReadOnlyFormat[] =
    "Datafile can't be changed.\n\nThe folder %s can't be written to. Your last change was not saved.";
inline constexpr char kDataFileNotRolledBackText[] =
    "Datafile can't be repaired.\n\nTavrin was ended in the middle of a change, and the change "
    "can't be taken back now (the disk may be full, or the file or its journal can't be written). "
    "Nothing has been lost: start Tavrin again once the disk has room.";
// The number of shortcuts that could be read, and the copy's full path.
inline constexpr char kDataFileDamagedFormat[] =
    "Datafile is damaged.\n\nOnly the first %u shortcuts could be read; the rest of the file is "
    "not in a form Tavrin can read. Before your change was saved, a copy of the whole file was "
    "kept as\n\n%s";
inline constexpr char kDataFileDamagedCaption[] = "Datafile is damaged";

// The data file held by another program at start (the data file's full path).
inline constexpr char kDataFileInUseFormat[] =
    "Tavrin can't open the shortcut file\n\n%s\n\nbecause another program is using it. Close that program (or "
    "end a Tavrin that is still running) and start Tavrin again.";
inline constexpr char kDataFileInUseCaption[] = "Tavrin";

// Opens the file at lpszPath (creating it when missing) and checks its header: an empty
// file gets a fresh 256-byte header; a file shorter than 256 bytes or without the
// signature is refused with kDataFileRefusedText and left untouched. 0 when the file cannot
// be opened: with kDataFileInUseFormat when another program holds it, without a message when
// there is no right to create it.
[[nodiscard]] int OpenDataFile(const char* lpszPath);

// Sets the file's length to dwSize when dwSize is not 0 (growing or cutting it), then maps
// the whole file. Call once after OpenDataFile with 0. Any earlier view and mapping are
// released first. 0 when the file cannot be resized or mapped (nothing is mapped then).
[[nodiscard]] int MapDataFile(DWORD dwSize);

// Unmaps the view and closes the mapping and the file. Always 1.
int CloseDataFileAndMapping();

// Writes the view's changed pages to the file and the file to disk, so that a reader of the
// file sees them;
// 0 when nothing is mapped or the flush failed.
int FlushDataFile();

// Number of records in the file. A damaged file counts only the records that lie wholly
// inside it (the walk the executor makes over the same bytes).
[[nodiscard]] DWORD GetNumberOfRecords();

// The longest data file the store writes: the executor reads files up to this length.
inline constexpr DWORD kMaxDataFileLength = 0x7FFFFFFF;

// Length in bytes of the header and all records (the file's length on disk).
[[nodiscard]] DWORD GetDataFileSize();

// Record dwNumber (zero-based), or null when there is no such record.
[[nodiscard]] HOTKEY_RECORD* GetRecordByNumber(DWORD dwNumber);

// The record behind lpRecord, or null when lpRecord is the last one (or not a record of
// the view).
[[nodiscard]] HOTKEY_RECORD* GetNextRecord(const HOTKEY_RECORD* lpRecord);

// Number of a record of the view, or -1 when lpRecord is not one.
[[nodiscard]] int GetRecordNumber(const HOTKEY_RECORD* lpRecord);

// The action data behind a record's fixed part (lpRecord + 560); its length is the
// record's dwActionDataSize. Null for a null record.
[[nodiscard]] std::uint8_t* GetRecordActionData(HOTKEY_RECORD* lpRecord);
[[nodiscard]] const std::uint8_t* GetRecordActionData(const HOTKEY_RECORD* lpRecord);

// Appends a record: the 560-byte fixed part (its dwActionDataSize says how many bytes of
// lpActionData follow; lpActionData may be null when that is 0). Returns the new record's
// address in the new view (its number is the old record count), or null when the file
// cannot be grown or mapped again: the file is then as it was and the user has been told.
[[nodiscard]] HOTKEY_RECORD* AddNewObjectToFile(const HOTKEY_RECORD* lpFixedPart,
                                                const void* lpActionData);

// Replaces a record's action data with dwSize bytes of lpData (may be null when dwSize is
// 0), moving all later records. 0 when lpRecord is not a record of the view, or when the
// file cannot be resized or mapped again (the file is then as it was and the user has been
// told).
[[nodiscard]] int SetObjectDataInFile(HOTKEY_RECORD* lpRecord, const void* lpData, DWORD dwSize);

// Removes a record; every later record's number is one less afterwards. 0 for a null
// address, an address that is not a record of the view, or when the file cannot be cut or
// mapped again (the file is then as it was and the user has been told).
[[nodiscard]] int DeleteRecord(HOTKEY_RECORD* lpRecord);

// Removes the records with the given numbers (numbers as they are before the call, in any
// order; numbers past the last record and repeats are passed over) as one change: one
// journal, one write of the records that move, one remap, one flush. The records that stay
// keep their order and are numbered afresh from 0. Returns how many were removed; 0 when
// none was, or when the change failed (the file is then as it was and the user has been told).
[[nodiscard]] DWORD DeleteRecords(const DWORD* lpdwNumbers, DWORD cNumbers);

// ---- one change of several records --------------------------------------------------------
//
// One user action is one change of the file. ApplyRecordEdits makes a whole set of record
// edits as one crash-safe change (one journal, one write, one flush): afterwards, after a
// crash, and when it fails, the file holds all of them or none. Use it for everything a user
// does at once: the property sheet's OK (a record replaced whole), an import (records appended
// and replaced), taking a change back (records put back at their old places).
//
//   RECORD_EDIT arrEdits[] = {ReplaceRecordEdit(3, &stFixed, lpData), AppendRecordEdit(&stNew, lpNewData)};
//   if (!ApplyRecordEdits(arrEdits, 2)) ...  // the user has been told; the file is as it was
//
// Numbers are record numbers as they are before the call. A record may be replaced or
// deleted once. An insert at number n goes before the record that is number n now (n equal
// to the record count appends); several inserts at one number go in in the order given. The
// records that stay keep their order; all are numbered afresh from 0 afterwards. The new
// bytes may be anywhere, also in the view (a record copied from another one). A fixed part's
// dwActionDataSize says how many bytes of its action data follow.
enum RECORD_EDIT_KIND : DWORD {
  kRecordReplace = 1,  // record dwNumber becomes lpFixedPart and lpActionData
  kRecordInsert = 2,   // lpFixedPart and lpActionData go in before record dwNumber
  kRecordDelete = 3,   // record dwNumber goes
};
struct RECORD_EDIT {
  DWORD dwKind;                      // a RECORD_EDIT_KIND
  DWORD dwNumber;
  const HOTKEY_RECORD* lpFixedPart;  // 560 bytes (replace, insert)
  const void* lpActionData;          // lpFixedPart->dwActionDataSize bytes; may be null when that is 0
};

// 1 when every edit is made. 0 when the change failed (the file is as it was and the user has
// been told), and, without a message, for edits that do not fit the file (a number past the
// last record, a record edited twice, a missing fixed part). No edits: 1, nothing written.
// Every record address a caller holds is stale afterwards.
[[nodiscard]] int ApplyRecordEdits(const RECORD_EDIT* lpEdits, DWORD cEdits);

inline RECORD_EDIT ReplaceRecordEdit(DWORD dwNumber, const HOTKEY_RECORD* lpFixedPart, const void* lpActionData) {
  return RECORD_EDIT{kRecordReplace, dwNumber, lpFixedPart, lpActionData};
}
inline RECORD_EDIT InsertRecordEdit(DWORD dwNumber, const HOTKEY_RECORD* lpFixedPart, const void* lpActionData) {
  return RECORD_EDIT{kRecordInsert, dwNumber, lpFixedPart, lpActionData};
}
// Inserted behind the last record (the count is taken now).
inline RECORD_EDIT AppendRecordEdit(const HOTKEY_RECORD* lpFixedPart, const void* lpActionData);
inline RECORD_EDIT DeleteRecordEdit(DWORD dwNumber) { return RECORD_EDIT{kRecordDelete, dwNumber, nullptr, nullptr}; }

// ---- changes made by others ---------------------------------------------------------------
//
// Nobody else can write the file while the store holds it (it shares it for reading only), but
// a program that does not go through the system's sharing (one of another system on the same
// disk, a file put in place of it by a rename) can. A fingerprint taken after each change tells
// before the next one whether the file is still the one the store left.
struct DATAFILE_FINGERPRINT {
  std::uint64_t qwLength = 0;    // the length of the file the store holds
  std::uint64_t qwChecksum = 0;  // of all its bytes
  DWORD dwVolume = 0;            // the file that the data file's path names now
  DWORD dwIndexHigh = 0;
  DWORD dwIndexLow = 0;
  bool bNamedFile = false;       // the path names a file (and the three values above are known)
};
// 0 when no file is open and mapped.
[[nodiscard]] int GetDataFileFingerprint(DATAFILE_FINGERPRINT* lpFingerprint);
[[nodiscard]] bool IsSameFingerprint(const DATAFILE_FINGERPRINT& a, const DATAFILE_FINGERPRINT& b);

// Copies the name; 0 when the record or buffer is null or the name (with its terminating
// zero) does not fit in cbBuffer bytes: nothing is copied then.
[[nodiscard]] int GetDescription(const HOTKEY_RECORD* lpRecord, char* lpszBuffer, std::size_t cbBuffer);
// Zeroes the 256-byte name field and stores at most 255 characters of lpszText (a longer
// text is cut, never in the middle of a double-byte character); always terminated.
// 0 when the record or text is null.
int SetDescription(HOTKEY_RECORD* lpRecord, const char* lpszText);

// bEnabled (0 for a null record).
[[nodiscard]] DWORD GetEnabledState(const HOTKEY_RECORD* lpRecord);
// Stores 1 for any nonzero value, else 0; 0 only for a null record.
int SetEnabledState(HOTKEY_RECORD* lpRecord, DWORD bEnabled);

// Copies the icon file name and stores the icon index in *lpiIconIndex; 0 when the record,
// buffer or index address is null, cbBuffer is 0, or the name does not fit.
[[nodiscard]] int GetHotKeyIcon(const HOTKEY_RECORD* lpRecord, char* lpszBuffer, std::size_t cbBuffer,
                                int* lpiIconIndex);
// Zeroes the 260-byte icon file field, then: a null name leaves the index as it is (1);
// a name of 260 or more characters leaves the field empty and the index as it is (0);
// otherwise stores name and index (1). 0 for a null record.
int SetHotKeyIcon(HOTKEY_RECORD* lpRecord, const char* lpszIconFile, int iIconIndex);

// Reads uModifiers and uVirtualKey (a null address skips that value); 0 for a null record.
int GetHotKeys(const HOTKEY_RECORD* lpRecord, UINT* lpuModifiers, UINT* lpuVirtualKey);
// Stores uModifiers and uVirtualKey; 0 for a null record.
int SetHotKeys(HOTKEY_RECORD* lpRecord, UINT uModifiers, UINT uVirtualKey);

inline RECORD_EDIT AppendRecordEdit(const HOTKEY_RECORD* lpFixedPart, const void* lpActionData) {
  return RECORD_EDIT{kRecordInsert, GetNumberOfRecords(), lpFixedPart, lpActionData};
}
