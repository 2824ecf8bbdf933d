#pragma once
#include <string>

#include "engine/BenchRecord.h"

// The four texts that live in the form's controls until the document is saved, as code
// page 936 bytes.
struct FormTexts {
    std::string strDescription, strMinutes, strAdapter, strStripeGroup;
};

// Where the document takes them from: the form implements it; tests provide their own.
class FormTextSource {
public:
    virtual ~FormTextSource() = default;
    virtual FormTexts GetFormTexts() const = 0;
};

// A document is 51 bytes to a few KB; nothing real comes near this, a device would never end.
constexpr size_t DOCUMENT_FILE_LIMIT = 64u << 20;

class ByteReader;
class ByteWriter;

// The program's one document: the record, its file, its title and its modified flag.
// Paths and titles are UTF-8 (Linux file names). Every failure is shown through
// Messages() here; callers only look at the result.
class CBenchDoc : public BenchRecord {
public:
    CBenchDoc();
    virtual ~CBenchDoc();

    // Defaults with the I/O mode of g_osvi; clears the path and the modified flag and
    // titles the document "无标题".
    bool OnNewDocument();
    // Reads a .bmk or .tst file into the record. Leaves the path and title to the caller,
    // who sets them (SetPathName) after success. After a failure, ReadBegan() tells
    // whether the record may be partly replaced: then the caller resets the document as
    // new (OnNewDocument); otherwise the document is exactly as it was.
    bool OnOpenDocument(const std::string& strPath);
    // Writes the record to strPath through WholeFileWriter. A refused or failed save leaves
    // any existing file and the modified flag as they were; a failure names the path and why.
    // Leaves the path and title to the caller, as OnOpenDocument does.
    bool OnSaveDocument(const std::string& strPath);

    // The reader (section B only when the reader's file name ends in "bmk"); throws
    // ArchiveError. The writer first takes the form's four texts into the record.
    void Serialize(ByteReader& ar);
    void Serialize(ByteWriter& ar);
    // The record and the bytes a save would write now, leaving the document as it is.
    BenchRecord RecordWithFormTexts() const;
    std::string DocumentBytes() const;

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }
    // Whether the last OnOpenDocument got as far as reading the file's contents.
    bool ReadBegan() const { return m_bReadBegan; }

    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& strPath);   // also sets the title to the file's name
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& strTitle) { m_strTitle = strTitle; }

    void SetFormTextSource(const FormTextSource* pSource) { m_pFormTexts = pSource; }

private:
    const FormTextSource* m_pFormTexts = nullptr;
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    bool m_bReadBegan = false;
};
