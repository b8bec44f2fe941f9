#pragma once

// The connection layer's classes by name only, for a header that takes them by
// reference or pointer; its .cpp includes the header of each class it uses.

namespace db {

class Connection;
class Transaction;
class ReadTransaction;
class PreparedStatement;
class KeptStatement;
class DbError;
class RowView;
class RowList;
class Recordset;
struct Row;

} // namespace db
