#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class DataProtector;

// What the sign-in file keeps: the refresh token, the granted scopes
// (separated by blanks) and who signed in.
struct SavedSignIn {
    QString refresh;
    QString scope;
    QString id;
    QString email;
    QString name;

    bool operator==(const SavedSignIn &) const = default;
};

class TokenStore {
public:
    virtual ~TokenStore() = default;

    // None when nothing is saved or the file cannot be read or opened.
    virtual QCoro::Task<std::optional<SavedSignIn>> read() = 0;
    virtual QCoro::Task<> write(SavedSignIn record) = 0;
    virtual void clear() = 0;
};

// The sign-in as "google-signin.dat": the record's JSON sealed by the data
// protection, private to the user (0600), written through "<file>.tmp".
class FileTokenStore : public TokenStore {
public:
    FileTokenStore(QString path, DataProtector &protector);

    QCoro::Task<std::optional<SavedSignIn>> read() override;
    QCoro::Task<> write(SavedSignIn record) override;
    void clear() override;

    QString path() const { return m_path; }

private:
    QString m_path;
    DataProtector &m_protector;
};

} // namespace zelmo
