#pragma once

// What the library publishes about itself: its product text, version and the identifiers its
// classes were registered under on the platform it came from. Clients here create the root
// class by name ("cvmime10.Message"); the identifiers are kept so that nothing the published
// interface names is lost.
namespace cvmime10::typelib {

inline constexpr char Description[] = "Tarnwick MIME Parser 1.0";
inline constexpr char FileVersion[] = "1.00.0156";
inline constexpr int VersionMajor = 1;
inline constexpr int VersionMinor = 0;

inline constexpr char LibraryId[] = "5E910D7B-E2B7-490F-ACE2-5D336CBFF209";
inline constexpr char DecodeMethodId[] = "70F71CA9-F923-4140-8924-6D47CB687319";
inline constexpr char MessageClassId[] = "1F02A697-7EBD-440A-900F-2806A3919CA4";
inline constexpr char MessageInterfaceId[] = "9DB75771-41F4-430C-A9A9-ACE70D65EED0";
inline constexpr char HeaderClassId[] = "C5443435-2BCF-4424-8E89-AFCC8B846AEB";
inline constexpr char HeaderInterfaceId[] = "3F1F438D-4226-459A-8488-F3CBD686F664";
inline constexpr char HeadersClassId[] = "132583C5-9C4F-4E76-A9B8-5CC100D46C99";
inline constexpr char HeadersInterfaceId[] = "C2B57A9B-815E-4A36-B731-A84277EB96E3";
inline constexpr char FileClassId[] = "AFDFBA5F-3A8B-47D2-892D-700FD591F6B8";
inline constexpr char FileInterfaceId[] = "EA0EF8DB-8BD8-45AB-90C5-99BDF5310103";
inline constexpr char FilesClassId[] = "C9C4C800-4F95-45A7-8F05-DCA3FCD183F8";
inline constexpr char FilesInterfaceId[] = "6FD73ED2-668E-42D8-96F3-1A8E7DFD5352";

} // namespace cvmime10::typelib
