// Exceptions that carry a message to the player, and the run-time library's I/O errors.
#pragma once
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, const std::string& fileName = "")
        : std::runtime_error(message), FileName(fileName) {}
    std::string Message() const { return what(); }
    // The file the error is about, when its message does not say: the box shows the message as
    // it is, standard error gets the name too.
    std::string FileName;
};

// Input/output error of typed files; ErrorCode is the run-time library's number.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code, const std::string& fileName = "");
    int ErrorCode;
    static std::string MessageFor(int code);
};

// The run-time library's I/O error numbers the game can meet.
namespace IoError {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int ReadBeyondEnd = 100;
constexpr int DiskWrite = 101;
constexpr int FileNotAssigned = 102;
constexpr int FileNotOpen = 103;
constexpr int NotOpenForInput = 104;
constexpr int NotOpenForOutput = 105;
}  // namespace IoError

// A file stream that cannot be opened ("Cannot open file %s").
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// The canvas has no device context to draw with.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};
