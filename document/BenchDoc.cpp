// Placeholder until the document lands.
#include "document/BenchDoc.h"

CBenchDoc::CBenchDoc() = default;
CBenchDoc::~CBenchDoc() = default;
bool CBenchDoc::OnNewDocument() { return true; }
bool CBenchDoc::OnOpenDocument(const std::string&) { return false; }
bool CBenchDoc::OnSaveDocument(const std::string&) { return false; }
void CBenchDoc::SetPathName(const std::string& strPath) { m_strPathName = strPath; }
