#!/usr/bin/python3
"""Before packaging_tests (a CTest fixture), on the host: the release of the shipped build signed with a
throwaway code-signing certificate, twice, which must give the same bytes and verify; and for the tests
under Wine, this build's programs signed in a copy of its distribution folder, with two MSI packages of
that folder (this release, and a later package version for the upgrade).
Usage: make_packages.py BUILD SHIPPED_BUILD"""
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
PROGRAMS = ("setup.exe", "uninstall.exe", "vexlo-user.exe")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*command, env=None):
    result = subprocess.run([str(part) for part in command], capture_output=True, text=True, env=env)
    if result.returncode != 0:
        sys.exit(f"FAILED: {' '.join(map(str, command))} ended with {result.returncode}:\n"
                 f"{result.stdout}{result.stderr}")
    return result.stdout


def verifies(path, ca):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(ca), "-in", str(path)],
                          capture_output=True).returncode == 0


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, shipped = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    out = build / "packaging"
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir()
    version = re.search(r'#define VEXLO_VERSION_TEXT "([^"]*)"',
                        (ROOT / "suite/catalogue/version.h").read_text()).group(1)

    # A certificate for code signing only, of nobody: what a real one gives a signature, and no more.
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Vexlo test signing",
        "-addext", "keyUsage=critical,digitalSignature", "-addext", "extendedKeyUsage=codeSigning",
        "-keyout", out / "key.pem", "-out", out / "cert.pem")
    run("openssl", "pkcs12", "-export", "-inkey", out / "key.pem", "-in", out / "cert.pem",
        "-out", out / "cert.pfx", "-passout", "pass:throw away")
    unsigned_env = {key: value for key, value in os.environ.items() if not key.startswith("VEXLO_SIGN_")}
    env = dict(unsigned_env, VEXLO_SIGN_PFX=str(out / "cert.pfx"), VEXLO_SIGN_PASSWORD="throw away",
               VEXLO_SIGN_CAFILE=str(out / "cert.pem"), SOURCE_DATE_EPOCH="1765584000")

    said = run(ROOT / "scripts/release", shipped, out / "release", env=env)
    run(ROOT / "scripts/release", shipped, out / "again", env=env)
    check("signed with cert.pfx" in said, f"the release does not say it is signed:\n{said}")
    release = out / "release"
    names = [*PROGRAMS, f"Vexlo-{version}.zip", f"Vexlo-{version}.msi"]
    for name in names:
        check((release / name).is_file(), f"the release wrote no {name}")
    for name in names[:-1]:
        check((release / name).read_bytes() == (out / "again" / name).read_bytes(),
              f"{name} differs between two signings of one build")
    for name in (*PROGRAMS, names[-1]):
        check(verifies(release / name, out / "cert.pem"), f"{name}'s signature does not verify")
    check(not verifies(shipped / "bin" / "setup.exe", out / "cert.pem"), "the build's own setup.exe verifies")
    with zipfile.ZipFile(release / names[-2]) as archive:
        for name in PROGRAMS:
            check(archive.read(name) == (release / name).read_bytes(), f"the zip's {name} is not the signed one")
    manifest = (release / "winget" / "ZERVSoftware.Vexlo.installer.yaml").read_text()
    zip_sha = hashlib.sha256((release / names[-2]).read_bytes()).hexdigest().upper()
    check(f'InstallerSha256: "{zip_sha}"' in manifest, "the manifest's SHA256 is not the signed zip's")
    said = run(ROOT / "scripts/release", shipped, out / "unsigned", env=unsigned_env)
    check("UNSIGNED" in said, f"a release without a certificate does not say it is unsigned:\n{said}")

    # For the tests under Wine: this build's own programs, which this host can run, signed the same way.
    dist = out / "dist"
    shutil.copytree(build / "dist", dist)
    for name in PROGRAMS:
        shutil.copyfile(build / "bin" / name, dist / name)
    shutil.copyfile(build / "bin" / "vexlo-msi.dll", out / "vexlo-msi.dll")
    run(ROOT / "scripts/sign", *(dist / name for name in PROGRAMS), out / "vexlo-msi.dll", env=env)
    listing = "".join(f"{hashlib.sha256(path.read_bytes()).hexdigest()}  {path.name}\r\n"
                      for path in sorted(dist.iterdir()) if path.name != "Vexlo.sha256")
    (dist / "Vexlo.sha256").write_bytes(listing.encode("ascii"))
    arch = "x64" if (build / "vexlo-arch").read_text().strip() == "x86_64" else "x86"
    later = version.rsplit(".", 1)[0] + "." + str(int(version.rsplit(".", 1)[1]) + 1)
    for package, package_version in (("Vexlo-A.msi", version), ("Vexlo-B.msi", later)):
        run("/usr/bin/python3", ROOT / "packaging/msi/make_msi.py", dist, out / "vexlo-msi.dll", out / package,
            "--arch", arch, "--version", package_version)
        run(ROOT / "scripts/sign", out / package, env=env)

    for failure in failures:
        print("FAILED:", failure)
    print(f"packages: {len(failures)} problems" if failures else f"packages: signed release and test packages in {out}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
