/*
 * Chooses the engine by whether a connection text is given; timeouts and error go on unchanged to
 * the chosen engine's open.
 */
#include "server/database.hpp"

#include "server/postgres_database.hpp"
#include "server/sqlite_database.hpp"

std::unique_ptr<Database> open_database(const std::string& data_folder, const std::string& connection,
                                        const DatabaseTimeouts& timeouts, std::string& error) {
    if (connection.empty()) return SqliteDatabase::open(data_folder, timeouts, error);
    return PostgresDatabase::open(connection, timeouts, error);
}
