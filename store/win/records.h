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
// Every change (append, resize, delete, and the field setters on a record of the view but
// SetEnabledState, which stores one value) survives a crash at any instant: it goes through
// a rollback journal beside the file (PATH.journal), so that the next OpenDataFile finds the
// file either as it was before the change or as it is after it. The first change of a damaged
// file that would drop bytes the walk cannot reach keeps a copy of the whole file first
// (PATH.damaged) and tells the user once.
//
// When the file cannot be mapped again at all, the store tells the user and refuses every
// further change; GetRecordByNumber then gives null and GetNumberOfRecords 0.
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

// Opens the file at lpszPath (creating it when missing) and checks its header: an empty
// file gets a fresh 256-byte header; a file shorter than 256 bytes or without the
// signature is refused with kDataFileRefusedText and left untouched. 0 without a message
// when the file cannot be opened (no right to create it, or another writer holds it).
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
