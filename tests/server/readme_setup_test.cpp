// The README's steps that put an office's addresses on a server, replayed
// as they are written on a private server: its SQL, its adressen-tool
// commands and its location, with only the server's address put in for
// dbhost and TLS left off (the private server has no certificate). The
// program's role then reads and writes the addresses and may do nothing
// else.

#include "tests/files/file_fixture.h"
#include "tests/server/server_fixture.h"
#include "tests/support/tool_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace server_test {
namespace {

namespace fs = std::filesystem;
using rt::files::server::Row;
using rt::files::server::ServerTable;

struct Block {
    std::string language;
    std::vector<std::string> lines;
};

// The fenced blocks of the README's section on servers, in order.
std::vector<Block> serverSectionBlocks()
{
    std::ifstream in(README_FILE);
    std::vector<Block> blocks;
    bool inSection = false;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("## "))
            inSection = line == "## Sharing the addresses through a server";
        if (!inSection)
            continue;
        const size_t text = line.find_first_not_of(' ');
        const std::string trimmed = text == std::string::npos ? std::string() : line.substr(text);
        if (trimmed.starts_with("```")) {
            if (!inBlock)
                blocks.push_back({trimmed.substr(3), {}});
            inBlock = !inBlock;
        } else if (inBlock) {
            blocks.back().lines.push_back(trimmed);
        }
    }
    return blocks;
}

std::vector<std::string> statementsOf(const Block& block)
{
    std::string all;
    for (const std::string& line : block.lines)
        all += line + "\n";
    std::vector<std::string> statements;
    std::istringstream in(all);
    for (std::string statement; std::getline(in, statement, ';');)
        if (statement.find_first_not_of(" \n") != std::string::npos)
            statements.push_back(statement);
    return statements;
}

// A command line's words, "double quotes" taken as one.
QStringList wordsOf(const std::string& line)
{
    QStringList words;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (const char c : line + " ") {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                words << QString::fromStdString(word);
            word.clear();
            any = false;
        } else {
            word.push_back(c);
            any = true;
        }
    }
    return words;
}

std::string replaced(std::string text, const std::string& what, const std::string& by)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

class ReadmeSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_ = std::make_unique<PrivateServer>();
        ASSERT_EQ(server_->failure(), "");
        folder_ = temporaryFolder();
        ASSERT_NE(folder_, "");
        ASSERT_TRUE(getcwd(previous_, sizeof previous_));
        ASSERT_EQ(chdir(folder_.c_str()), 0);
        // The README makes the database and the roles itself.
        ASSERT_TRUE(server_->runSqlOn("postgres", "DROP DATABASE adressen"));
        ASSERT_TRUE(server_->runSqlOn("postgres", "DROP ROLE adressen_user"));
    }

    void TearDown() override
    {
        EXPECT_EQ(chdir(previous_), 0);
        fs::remove_all(folder_);
    }

    // As the README writes it, for the private server.
    std::string here(const std::string& text) const
    {
        return replaced(replaced(text, "dbhost", "127.0.0.1:" + std::to_string(server_->port())),
                        "sslmode=verify-full", "sslmode=disable");
    }

    testing_support::ToolRun tool(const QStringList& arguments) const
    {
        return testing_support::runTool(ADRESSEN_TOOL, arguments, folder_,
                                        {{"XDG_CONFIG_HOME", QString::fromStdString((folder_ / "config").string())}});
    }

    std::unique_ptr<PrivateServer> server_;
    fs::path folder_;
    char previous_[4096] = {};
};

TEST_F(ReadmeSetup, GivesTheProgramsRoleItsAddressesAndNothingElse)
{
    // The office's addresses, in the file the workstations shared so far.
    std::ofstream(folder_ / "office.csv") << "Name;Ort\nZander;Bonn\nÄrger;Köln\nMüller;Ulm\n";
    ASSERT_EQ(tool({"--file", "ADRESSEN.db", "import", "office.csv"}).exitCode, 0);

    int sqlBlocks = 0;
    int commands = 0;
    bool located = false;
    for (const Block& block : serverSectionBlocks()) {
        if (block.language == "sql") {
            // The first as the server's superuser, the next as the owner in the database.
            ++sqlBlocks;
            for (const std::string& statement : statementsOf(block)) {
                const bool done = sqlBlocks == 1 ? server_->runSqlOn("postgres", statement)
                                                 : server_->runSqlOn("adressen", "SET ROLE adressen_owner; " + statement);
                ASSERT_TRUE(done) << statement;
            }
        } else if (block.language == "sh") {
            for (const std::string& line : block.lines) {
                if (!line.starts_with("adressen-tool "))
                    continue;
                ++commands;
                QStringList words = wordsOf(here(line));
                words.removeFirst();
                const testing_support::ToolRun run = tool(words);
                ASSERT_EQ(run.exitCode, 0) << line << "\n" << run.out << run.err;
            }
        } else if (block.language == "ini" && !block.lines.empty() && block.lines.front() == "[file]") {
            located = true;
            fs::create_directories(folder_ / "config" / "adressen");
            std::ofstream conf(folder_ / "config" / "adressen" / "adressen.conf");
            for (const std::string& line : block.lines)
                conf << here(line) << "\n";
        }
    }
    ASSERT_EQ(sqlBlocks, 2);
    ASSERT_EQ(commands, 2); // create and copy
    ASSERT_TRUE(located);

    // Exactly what the program's role needs.
    std::string granted;
    ASSERT_TRUE(server_->runSqlOn("adressen",
                                  "SELECT table_name || ' ' || string_agg(privilege_type, ',' ORDER BY privilege_type) "
                                  "FROM information_schema.role_table_grants WHERE grantee = 'adressen_user' "
                                  "GROUP BY table_name ORDER BY table_name",
                                  &granted));
    EXPECT_EQ(granted, "adressen DELETE,INSERT,SELECT,UPDATE\nadressen_order DELETE,INSERT,SELECT,UPDATE\n");
    std::string may;
    ASSERT_TRUE(server_->runSqlOn("adressen",
                                  "SELECT has_sequence_privilege('adressen_user', 'adressen_id_seq', 'USAGE'), "
                                  "has_sequence_privilege('adressen_user', 'adressen_id_seq', 'UPDATE'), "
                                  "has_schema_privilege('adressen_user', 'public', 'CREATE'), "
                                  "has_database_privilege('adressen_user', 'adressen', 'CREATE'), "
                                  "has_table_privilege('adressen_user', 'adressen', 'TRUNCATE')",
                                  &may));
    EXPECT_EQ(may, "t|f|f|f|f\n");

    // Through the location set, the copied addresses are there, in order,
    // and the program's role adds more; it cannot make the table again.
    ASSERT_EQ(tool({"--file", "ADRESSEN.db", "export", "--csv", "office.exported.csv"}).exitCode, 0);
    testing_support::ToolRun run = tool({"export", "--csv", "server.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream exported(folder_ / "server.csv");
    std::ifstream office(folder_ / "office.exported.csv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(exported), {}),
              std::string(std::istreambuf_iterator<char>(office), {}));
    std::ofstream(folder_ / "more.csv") << "Name;Ort\nBauer;Jena\n";
    run = tool({"import", "more.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    fs::remove_all(folder_ / "config");
    run = tool({"--file", QString::fromStdString(server_->userLocation()), "create"});
    EXPECT_EQ(run.exitCode, 0) << run.err; // it is there already
    EXPECT_NE(run.out.find("is there already"), std::string::npos) << run.out;

    // A workstation changes and deletes an address.
    ServerTable table(addressLayout());
    ASSERT_TRUE(table.connect(server_->userLocation()) && table.open()) << rt::driverErrorText();
    std::vector<Row> rows;
    ASSERT_TRUE(table.readAfter("", 0, 10, rows));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(table.put(rows[0].id, address("Bäcker"))) << rt::driverErrorText();
    EXPECT_TRUE(table.remove(rows[1].id)) << rt::driverErrorText();
    EXPECT_FALSE(server_->runSqlOn("adressen", "SET ROLE adressen_user; DROP TABLE adressen"));
    EXPECT_FALSE(server_->runSqlOn("adressen", "SET ROLE adressen_user; CREATE TABLE other (x int)"));
}

} // namespace
} // namespace server_test
