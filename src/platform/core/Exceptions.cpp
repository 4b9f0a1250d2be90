// The run-time library's exceptions and their messages.
#include "platform/Exceptions.h"

EInOutError::EInOutError(int code, const std::string& fileName)
    : Exception(MessageFor(code), fileName), ErrorCode(code) {}

// The run-time library's own texts for the I/O errors a typed file can raise.
std::string EInOutError::MessageFor(int code) {
    switch (code) {
        case IoError::FileNotFound: return "File not found";
        case IoError::PathNotFound: return "Path not found";
        case IoError::AccessDenied: return "Access denied";
        case IoError::ReadBeyondEnd: return "Read beyond end of file";
        case IoError::DiskWrite: return "Disk write error";
        case IoError::FileNotAssigned: return "File not assigned";
        case IoError::FileNotOpen: return "File not open";
        case IoError::NotOpenForInput: return "File not open for input";
        case IoError::NotOpenForOutput: return "File not open for output";
        default: return "I/O error " + std::to_string(code);
    }
}
