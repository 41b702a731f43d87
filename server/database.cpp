#include "server/database.hpp"

#include "server/postgres_database.hpp"
#include "server/sqlite_database.hpp"

std::unique_ptr<Database> open_database(const std::string& data_folder, const std::string& connection,
                                        std::string& error) {
    if (connection.empty()) return SqliteDatabase::open(data_folder, error);
    return PostgresDatabase::open(connection, error);
}
