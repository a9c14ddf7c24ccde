#!/usr/bin/python3
"""Builds the suite's MSI package with wixl: the distribution folder DIST, installed into a folder of the
package's own under the program folder, and the custom actions of ACTIONS (vexlo-msi.dll) that run its
setup.exe after the files are in and its uninstall.exe before they go.

Usage: make_msi.py DIST ACTIONS OUTPUT.msi [--arch x86|x64] [--version A.B.C.D]
The version is the suite's (suite/catalogue/version.h) unless given."""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import uuid
from xml.sax.saxutils import quoteattr

ROOT = pathlib.Path(__file__).resolve().parents[2]
# Every release of the package carries it; the uninstaller finds the package's installs by it.
UPGRADE_CODE = re.search(r'#define VEXLO_PACKAGE_UPGRADE_CODE "\{([-0-9A-F]{36})\}"',
                         (ROOT / "suite/catalogue/suite_keys.h").read_text()).group(1)
PACKAGE_ROOT_COMPONENT = "5B0E3C4A-2D7F-4B8E-9C1A-6F2E8D4B7A11"


def package_version(suite_version):
    """Windows Installer compares major.minor.build only, build at most 65535: the suite's third and
    fourth fields go into build as third * 100 + fourth, so every later suite release is a later package."""
    fields = suite_version.split(".")
    if len(fields) != 4 or not all(field.isdigit() for field in fields):
        sys.exit(f"make_msi: {suite_version} is no version of four numbers")
    major, minor, build, revision = (int(field) for field in fields)
    if major > 255 or minor > 255 or revision > 99 or build * 100 + revision > 65535:
        sys.exit(f"make_msi: {suite_version} does not fit a package version (major and minor at most 255, "
                 "the fourth field at most 99, and the third times 100 plus the fourth at most 65535)")
    return f"{major}.{minor}.{build * 100 + revision}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dist", type=pathlib.Path)
    parser.add_argument("actions", type=pathlib.Path)
    parser.add_argument("output", type=pathlib.Path)
    parser.add_argument("--arch", choices=("x86", "x64"), default="x86")
    parser.add_argument("--version")
    args = parser.parse_args()

    suite_version = args.version or re.search(
        r'#define VEXLO_VERSION_TEXT "([^"]*)"', (ROOT / "suite/catalogue/version.h").read_text()).group(1)
    version = package_version(suite_version)
    files = sorted(path for path in args.dist.iterdir() if path.is_file())
    names = {path.name.lower() for path in files}
    for needed in ("setup.exe", "uninstall.exe", "vexlo.dll"):
        if needed not in names:
            sys.exit(f"make_msi: {args.dist} holds no {needed}: not a distribution folder of the suite")
    program_files = "ProgramFiles64Folder" if args.arch == "x64" else "ProgramFilesFolder"

    # Each build is a product of its own, whose folder bears its code: a rebuild of the same version then
    # installs its files beside the earlier build's instead of keeping those as "not older".
    product = str(uuid.uuid4()).upper()
    major, minor, build = (int(field) for field in version.split("."))
    # Windows Installer ignores wixl's IncludeMaximum: "up to this version, itself included" is "below the next".
    if build < 65535:
        following = f"{major}.{minor}.{build + 1}"
    elif minor < 255:
        following = f"{major}.{minor + 1}.0"
    elif major < 255:
        following = f"{major + 1}.0.0"
    else:
        sys.exit(f"make_msi: {version} is the last package version there is")
    components = []
    for number, path in enumerate(files, 1):
        components.append(
            f'          <Component Id="c{number}" Guid="*">\n'
            f'            <File Id="f{number}" Name={quoteattr(path.name)} Source={quoteattr("dist/" + path.name)} '
            'KeyPath="yes"/>\n'
            '          </Component>')
    references = "\n".join(f'      <ComponentRef Id="c{number}"/>' for number in range(1, len(files) + 1))
    references += '\n      <ComponentRef Id="PackageRoot"/>'
    # Directory ids in mixed case are private: a public one could be set on msiexec's command line to a
    # folder that users may write, whose setup.exe the package would then start as the system account.
    source = f'''<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{{{product}}}" Name="Vexlo" Language="1033" Version="{version}" Manufacturer="ZERV Software"
           UpgradeCode="{UPGRADE_CODE}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="Vexlo {suite_version}" Comments="Installs the Vexlo suite with its own setup"/>
    <Media Id="1" Cabinet="vexlo.cab" EmbedCab="yes"/>
    <Upgrade Id="{UPGRADE_CODE}">
      <UpgradeVersion Minimum="0.0.0" IncludeMinimum="yes" Maximum="{following}" IncludeMaximum="no"
                      Property="EARLIERPACKAGES"/>
      <UpgradeVersion Minimum="{version}" IncludeMinimum="no" OnlyDetect="yes" Property="LATERPACKAGE"/>
    </Upgrade>
    <Condition Message="A later release of Vexlo is already installed.">NOT LATERPACKAGE</Condition>
    <!-- One entry in the list of programs: the suite's own, which setup points at this package's removal. -->
    <Property Id="ARPSYSTEMCOMPONENT" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="{program_files}">
        <Directory Id="PackageRoot" Name="Vexlo Package">
          <!-- Every build's, so that the last removal takes the common folder too. -->
          <Component Id="PackageRoot" Guid="{PACKAGE_ROOT_COMPONENT}">
            <RemoveFolder Id="PackageRoot" On="uninstall"/>
          </Component>
          <Directory Id="PackageFolder" Name="{{{product}}}">
{chr(10).join(components)}
          </Directory>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Suite" Title="Vexlo" Level="1">
{references}
    </Feature>
    <!-- The actions' data: the package's folder, and after "|" the log file that VEXLOLOG=FILE on msiexec's
         command line names, for setup's and the uninstaller's /log:. -->
    <Binary Id="PackageActions" SourceFile="vexlo-msi.dll"/>
    <CustomAction Id="SetRemoveSuite" Property="RemoveSuite" Value="[PackageFolder]|[VEXLOLOG]" Impersonate="yes"/>
    <CustomAction Id="RemoveSuite" BinaryKey="PackageActions" DllEntry="RemoveSuite" Execute="deferred"
                  Impersonate="no" Return="check"/>
    <CustomAction Id="SetInstallSuite" Property="InstallSuite" Value="[PackageFolder]|[VEXLOLOG]" Impersonate="yes"/>
    <CustomAction Id="InstallSuite" BinaryKey="PackageActions" DllEntry="InstallSuite" Execute="deferred"
                  Impersonate="no" Return="check"/>
    <CustomAction Id="AskForRestart" BinaryKey="PackageActions" DllEntry="AskForRestart" Execute="immediate"
                  Impersonate="yes" Return="ignore"/>
    <!-- By number: wixl places actions given Before= or After= elsewhere than asked.
         The suite is removed only when the package is removed for good, not when a later package replaces
         it, and installed only by a new product: never by a repair, which any user may start. Setup runs
         last in the script, after the package's own registration, so that nothing the package does after it
         can fail and roll the package back around an installed suite. -->
    <InstallExecuteSequence>
      <FindRelatedProducts Sequence="25"/>
      <Custom Action="SetRemoveSuite" Sequence="1550">REMOVE="ALL" AND NOT UPGRADINGPRODUCTCODE</Custom>
      <Custom Action="RemoveSuite" Sequence="1560">REMOVE="ALL" AND NOT UPGRADINGPRODUCTCODE</Custom>
      <Custom Action="SetInstallSuite" Sequence="6580">NOT Installed AND NOT REMOVE</Custom>
      <Custom Action="InstallSuite" Sequence="6590">NOT Installed AND NOT REMOVE</Custom>
      <Custom Action="AskForRestart" Sequence="6650"/>
      <RemoveExistingProducts Sequence="6700"/>
    </InstallExecuteSequence>
  </Product>
</Wix>
'''
    args.output.parent.mkdir(parents=True, exist_ok=True)
    partial = args.output.resolve().with_suffix(".partial")
    # wixl takes sources relative to the folder it runs in, and absolute ones not at all.
    with tempfile.TemporaryDirectory() as work:
        (pathlib.Path(work) / "dist").mkdir()
        for path in files:
            shutil.copyfile(path, pathlib.Path(work) / "dist" / path.name)
        shutil.copyfile(args.actions, pathlib.Path(work) / "vexlo-msi.dll")
        (pathlib.Path(work) / "Vexlo.wxs").write_text(source, encoding="utf-8")
        result = subprocess.run(["wixl", "-a", args.arch, "-o", str(partial), "Vexlo.wxs"],
                                capture_output=True, text=True, cwd=work)
        # wixl reports some faults only as warnings and still exits with 0.
        if result.returncode != 0 or "WARNING" in result.stderr or "error" in result.stderr.lower():
            partial.unlink(missing_ok=True)
            sys.exit(f"make_msi: wixl failed:\n{result.stderr}")
        partial.replace(args.output)
    print(f"{args.output}: package version {version}, {len(files)} files")


if __name__ == "__main__":
    main()
