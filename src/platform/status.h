// Errors as values: every fallible operation of the lower layers returns a
// Status (or a Result<T>) instead of throwing across an API boundary.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace vux {

class [[nodiscard]] Status {
  public:
    enum class Code { Ok, NotFound, Corruption, IoError, InvalidArgument, NotSupported, Busy };

    Status() = default;
    static Status Ok() { return Status(); }
    static Status NotFound(std::string msg) { return Status(Code::NotFound, std::move(msg)); }
    static Status Corruption(std::string msg) { return Status(Code::Corruption, std::move(msg)); }
    static Status IoError(std::string msg) { return Status(Code::IoError, std::move(msg)); }
    static Status InvalidArgument(std::string msg) {
        return Status(Code::InvalidArgument, std::move(msg));
    }
    static Status NotSupported(std::string msg) {
        return Status(Code::NotSupported, std::move(msg));
    }
    // Held by another process (a table in use).
    static Status Busy(std::string msg) { return Status(Code::Busy, std::move(msg)); }

    bool ok() const { return code_ == Code::Ok; }
    Code code() const { return code_; }
    bool IsNotFound() const { return code_ == Code::NotFound; }
    bool IsCorruption() const { return code_ == Code::Corruption; }
    bool IsIoError() const { return code_ == Code::IoError; }
    bool IsInvalidArgument() const { return code_ == Code::InvalidArgument; }
    bool IsBusy() const { return code_ == Code::Busy; }
    const std::string& message() const { return message_; }
    // "Corruption: <message>", for logs and error output.
    std::string ToString() const;
    // The same kind of status with "<where>: " before its message (ok stays ok).
    Status WithContext(const std::string& where) const;

private:
    Status(Code code, std::string msg) : code_(code), message_(std::move(msg)) {}
    Code code_ = Code::Ok;
    std::string message_;
};

// A value or the Status that explains why there is none.
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status status) : status_(std::move(status)) {}

    bool ok() const { return status_.ok(); }
    const Status& status() const { return status_; }
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }

private:
    std::optional<T> value_;
    Status status_;
};

}  // namespace vux
