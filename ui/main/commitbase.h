#pragma once
// The check that every action on the base runs first.
class CDataBase;

// True when a base is open and its file can be written (the database rewrites a header counter
// as a probe). Without an open base it logs the warning "[] Base not opened" and gives false.
bool CommitBase(CDataBase* dataBase);
