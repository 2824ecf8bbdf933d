#pragma once
#include <string>

#include "engine/BenchRecord.h"

// The four texts that live in the form's controls until the document is saved:
// 1017 description, 1023 minutes, 1010 adapter, 1019 stripe group. The form implements
// it; tests provide their own. Texts are code page 936 bytes.
class FormTextSource {
public:
    virtual ~FormTextSource() = default;
    virtual std::string GetFormText(int nID) const = 0;
};

class ByteReader;
class ByteWriter;

// The program's one document: the record, its file, its title and its modified flag.
// Paths and titles are UTF-8 (Linux file names).
class CBenchDoc : public BenchRecord {
public:
    CBenchDoc();
    virtual ~CBenchDoc();

    bool OnNewDocument();
    bool OnOpenDocument(const std::string& strPath);
    bool OnSaveDocument(const std::string& strPath);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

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
};
